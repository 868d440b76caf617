// The sign-in screen of the "Login" scene: play as a guest (the device identifies the player)
// or sign in with Facebook. Both send "LG_LV"; then the game parameters are asked for and the
// lobby scene "MainMenu" is loaded. A Facebook sign-in that was remembered happens again by
// itself when the screen opens. One per scene (Instance()).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class Text;
struct FacebookLoginResult;
class DataShopItem;

class PanelLogin : public Behaviour {
 public:
  using Json = nlohmann::ordered_json;

  static PanelLogin* Instance();

  // What the screen asks of the scene around it: the requests, the cover's fade as it opens, the
  // button click sound and the loading popup while a sign-in runs. The scene assembly wires
  // them (app/scenes); empty hooks do nothing, but an unset `request` is the request layer.
  struct Hooks {
    Requester request;
    std::function<void()> showScreen;
    std::function<void()> playButtonClick;
    std::function<void(const std::string& message)> showLoading;
    std::function<void()> hideLoading;
  };
  static Hooks& hooks();

  // Stored sign-in values.
  static constexpr const char* kFacebookLogin = "FacebookLogin";
  static constexpr const char* kFacebookUserId = "FacebookUserId";
  static constexpr const char* kAccessTokenString = "AccessTokenString";
  static constexpr const char* kFacebookTokenExpirationDate = "FacebookTokenExpirationDate";
  // Seconds between the two sends of one Facebook attempt.
  static constexpr float kRetrySeconds = 3.0f;

  Text* lettrovexText = nullptr;
  Text* guestLoginText = nullptr;
  Text* facebookLoginText = nullptr;
  int32_t loginTries = 0;  // sign-in requests sent in the current Facebook attempt

  // The buttons.
  void ButtonClickDeviceLogin();
  void ButtonClickFacebookLogin();

  void ShowPanel();
  void AutoInitLoginTryCallback();
  void InitCallback();
  void AuthCallback(const FacebookLoginResult& result);
  void FacebookLogin();
  // Asks for the game parameters and loads "MainMenu" in the background.
  void StartMenuLoad();
  // Sends "GG_PR"; the reply (which may arrive after this screen is gone) applies the
  // constants and builds the gold packs.
  static void GetGameParameters();

  // The read permissions asked for at sign-in, in order.
  static const std::vector<std::string>& ReadPermissions();
  // The gold packs from the "GG_PR" reply's data.goldbygem, in member order.
  static std::vector<DataShopItem> BuildGoldPacks(const Json& goldbygem);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Json LoginData() const;
  void HideLoading();
  void ShowLoading();
  bool duplicate_ = false;
  bool menuLoadStarted_ = false;
};

}  // namespace lv
