// The request popup: opened from the score screen for the opponent of the game just played,
// it offers a friendship request (paid in gems) and a duel request (paid in gold). The server
// is asked first what the two players already share, and a button is shown only when there is
// neither a friendship (or a running duel) nor a request waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/Requester.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"
#include "screens/Popups.h"

namespace lv {

class Button;
class ButtonPurchaseHandler;
class Image;
class Text;

class PanelHandlerUserBasedPopup : public PanelHandler {
 public:
  using Json = nlohmann::ordered_json;

  enum class DuelRequestType : int32_t { HotPlayer = 0, BoardPlayer = 1 };

  static PanelHandlerUserBasedPopup* Instance();

  // Collaborators, wired by the scene. Unset, each does nothing.
  struct Hooks {
    Requester request;                                                // unset: the request layer
    std::function<void(const std::string& pid)> openOpponentProfile;  // the photo's tap
    std::function<void()> setTopValues;                               // the top bar
    std::function<std::string()> currentBoardId;                      // "bid" of a board duel
    Popups popups;  // the confirmation once a request is sent
  };
  static Hooks& hooks();

  // Wired by the layout.
  Element* buttonFriendship = nullptr;
  Element* buttonDuel = nullptr;
  ButtonPurchaseHandler* priceFriendship = nullptr;
  ButtonPurchaseHandler* priceDuel = nullptr;
  Text* textFieldName = nullptr;
  Text* textFieldBio = nullptr;
  Text* textFieldFriendship = nullptr;
  Text* textFieldDuel = nullptr;
  Image* profilePic = nullptr;
  Button* profilePicButton = nullptr;

  void ShowPanel(const std::string& textName, const std::string& textBio, const std::string& targetUserId,
                 const std::string& targetUserFbid, DuelRequestType duelRequestType);
  void ButtonClickClose();

  void OnInteraction(const Json& reply);
  void RequestFriendship();
  void RequestDuel();

  const std::string& targetUserId() const { return target_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Sent(bool duel);

  std::string target_;
  std::string duelCode_;
  bool asking_ = false;  // a request of the popup is on its way
  bool duplicate_ = false;
};

// Builds the popup under `parent` (hidden until shown).
PanelHandlerUserBasedPopup* BuildUserBasedPopup(Element& parent);

}  // namespace lv
