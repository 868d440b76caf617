// The energy refill, offered when a move needs energy the player does not have: for gems
// through the price button, or for a rewarded video while one is ready.
#pragma once

#include "core/EventManager.h"
#include "economy/RewardedVideos.h"
#include "net/Requester.h"
#include "net/ServerRequest.h"
#include "screens/PanelHandler.h"

namespace lv {

class ButtonPurchaseHandler;
class Element;
class Text;

class PanelHandlerFillEnergyPopup : public PanelHandler {
 public:
  static PanelHandlerFillEnergyPopup* Instance();

  // What the scene that builds the popup gives it.
  struct Hooks {
    Requester request;      // unset: the request layer
    RewardedVideos videos;  // unset: no video is offered
  };
  static Hooks& hooks();

  Text* textFieldTitle = nullptr;
  Text* textFieldMain = nullptr;
  Text* textWatchVideo = nullptr;
  Text* textEarnGems = nullptr;  // shown while the gems do not cover the refill
  ButtonPurchaseHandler* buttonPurchase = nullptr;
  Element* containerButtonGem = nullptr;
  Element* containerButtonVideo = nullptr;  // shown only while a video is ready

  void ShowPanel();
  void ButtonRewardVideoPressed();
  void ButtonClose();
  // Shows the video button when a video is ready; otherwise hides it and looks again in 2 s.
  void CheckRewardVideoStatus();

  static constexpr float kVideoCheckSeconds = 2;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FillWithGems();
  void SendRefill(const ServerRequest& request, const char* name);
  void Close();
  // The refill's answer went with the connection: whether it was carried out shows in the
  // player record the request layer fetches again.
  void RefillLost();
  void OnRecordRefreshed();
  bool duplicate_ = false;
  bool refilling_ = false;        // a refill request is on its way
  Subscription recordRefreshed_;  // the player record's refills, while enabled
  bool awaitRecord_ = false;      // a refill's answer was lost: the next record tells
};

}  // namespace lv
