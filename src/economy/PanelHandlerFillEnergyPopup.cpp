#include "economy/PanelHandlerFillEnergyPopup.h"

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "economy/AdsController.h"
#include "economy/ButtonPurchaseHandler.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

namespace lv {

using Json = nlohmann::ordered_json;

PanelHandlerFillEnergyPopup::Hooks& PanelHandlerFillEnergyPopup::hooks() {
  static Hooks wired;
  return wired;
}

PanelHandlerFillEnergyPopup* PanelHandlerFillEnergyPopup::Instance() {
  return SingleInstance<PanelHandlerFillEnergyPopup>::Get();
}

void PanelHandlerFillEnergyPopup::Awake() {
  // A second instance remembers that its claim failed, so that its destruction does not release
  // the first one's.
  if (!SingleInstance<PanelHandlerFillEnergyPopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerFillEnergyPopup::OnEnable() {
  if (duplicate_) return;
  recordRefreshed_ =
      EventManager::Subscribe(ClientAction::UPDATE_TOP_PANEL().Value,
                              EventListener::Of(this, &PanelHandlerFillEnergyPopup::OnRecordRefreshed));
}

void PanelHandlerFillEnergyPopup::OnDisable() { recordRefreshed_.Stop(); }

void PanelHandlerFillEnergyPopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerFillEnergyPopup>::Release(this);
}

void PanelHandlerFillEnergyPopup::Start() {
  PanelFader::Start();
  // If the popup was asked to open before Start ran, hiding it here would undo that.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerFillEnergyPopup::ShowPanel() {
  if (textFieldTitle) textFieldTitle->text = Localization::NEED_ENERGY();
  if (textFieldMain) textFieldMain->text = Localization::NEED_ENERGY_DETAIL();
  if (textWatchVideo) textWatchVideo->text = Localization::WATCH_REWARD_VIDEO();
  if (buttonPurchase) {
    buttonPurchase->init(ButtonPurchaseHandler::Currency::Gem, Constants::ENERGY_FILL_GEM_AMOUNT,
                         Localization::BUTTON_USE_GEM(), BindAlive(this, [this] { FillWithGems(); }));
  }
  // Short of gems the price button leads to a shop that sells gold: the player reads here how
  // gems are earned instead (the video refills for free; the lobby's videos and presents pay gems).
  const bool shortOfGems = buttonPurchase && !buttonPurchase->hasCurrency;
  if (textEarnGems) {
    textEarnGems->text = shortOfGems ? Localization::EARN_GEMS_INFO() : std::string();
    textEarnGems->element()->SetActive(shortOfGems);
  }
  OpenFaded();
  CheckRewardVideoStatus();
}

void PanelHandlerFillEnergyPopup::CheckRewardVideoStatus() {
  CancelInvoke("CheckRewardVideoStatus");
  const bool ready = !refilling_ && hooks().videos.isReady();
  if (containerButtonVideo) containerButtonVideo->SetActive(ready);
  if (ready || !isShown()) return;
  Invoke("CheckRewardVideoStatus", kVideoCheckSeconds, [this] { CheckRewardVideoStatus(); });
}

void PanelHandlerFillEnergyPopup::ButtonRewardVideoPressed() {
  if (!hooks().videos.show || refilling_) return;
  if (containerButtonVideo) containerButtonVideo->SetActive(false);
  hooks().videos.show(BindAlive(this, [this](ShowResult result, const std::string&) {
    OnRewardedVideo(
        result,
        [this] {
          refilling_ = true;
          SendRefill(ServerRequest::REWARD_VIDEO_FILL_ENERGY(), "REWARD_VIDEO_FILL_ENERGY");
        },
        [this] { CheckRewardVideoStatus(); });
  }));
}

void PanelHandlerFillEnergyPopup::FillWithGems() {
  if (refilling_) return;
  refilling_ = true;
  if (containerButtonVideo) containerButtonVideo->SetActive(false);
  SendRefill(ServerRequest::FILL_ENERGY_WITH_GEM(), "FILL_ENERGY_WITH_GEM");
}

// Either refill: the popup closes on the answer; a refusal lets the player try again; a lost
// answer is settled from the refreshed player record.
void PanelHandlerFillEnergyPopup::SendRefill(const ServerRequest& request, const char* name) {
  SendRequest(hooks().request, request, Json::object(),
              BindAlive(this,
                        [this, name](const Json& reply) {
                          if (log::Enabled())
                            log::Line(std::string(name) + " Response data:" + json::Dump(reply));
                          Close();
                        }),
              BindAlive(this,
                        [this](const std::string&) {
                          refilling_ = false;
                          CheckRewardVideoStatus();
                        }),
              BindAlive(this, [this] { RefillLost(); }));
}

void PanelHandlerFillEnergyPopup::RefillLost() {
  // Still locked: a second refill must not be paid before the record says whether the first
  // was carried out.
  awaitRecord_ = true;
}

void PanelHandlerFillEnergyPopup::OnRecordRefreshed() {
  if (!awaitRecord_) return;
  awaitRecord_ = false;
  refilling_ = false;
  GlobalData* g = GlobalData::Instance();
  if (isShown() && g && g->player && g->player->energy > 0) {
    ButtonClose();  // refilled after all
    return;
  }
  CheckRewardVideoStatus();
}

// A refill came back: the request layer has taken the new energy from data.player.
void PanelHandlerFillEnergyPopup::Close() {
  refilling_ = false;
  awaitRecord_ = false;
  EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  ButtonClose();
}

void PanelHandlerFillEnergyPopup::ButtonClose() {
  // The veil and the close button call FadeOutPanels directly; a look still pending then stops by
  // itself once the popup is no longer shown.
  CancelInvoke("CheckRewardVideoStatus");
  FadeOutPanels();
}

}  // namespace lv
