#include "screens/PanelHandlerUserBasedPopup.h"

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataInteraction.h"
#include "data/DataPlayer.h"
#include "economy/ButtonPurchaseHandler.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PlayerPhoto.h"

namespace lv {

using kit::SetText;
using kit::Show;

PanelHandlerUserBasedPopup::Hooks& PanelHandlerUserBasedPopup::hooks() {
  static Hooks wired;
  return wired;
}

PanelHandlerUserBasedPopup* PanelHandlerUserBasedPopup::Instance() {
  return SingleInstance<PanelHandlerUserBasedPopup>::Get();
}

void PanelHandlerUserBasedPopup::Awake() {
  if (!SingleInstance<PanelHandlerUserBasedPopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerUserBasedPopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerUserBasedPopup>::Release(this);
}

void PanelHandlerUserBasedPopup::Start() {
  PanelFader::Start();
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerUserBasedPopup::ShowPanel(const std::string& textName, const std::string& textBio,
                                           const std::string& targetUserId, const std::string& targetUserFbid,
                                           DuelRequestType duelRequestType) {
  GlobalData* g = GlobalData::Instance();
  const std::string me = g && g->player && g->player->pid ? *g->player->pid : std::string();
  if (targetUserId.empty() || targetUserId == me) {
    log::Line("[PanelHandlerUserBasedPopup] no other player to send a request to");
    return;
  }
  target_ = targetUserId;
  asking_ = false;
  // Shown once the server said what the two share, so that no request goes twice.
  Show(buttonFriendship, false);
  Show(buttonDuel, false);
  const std::string target = target_;
  SendRequest(hooks().request, ServerRequest::CHECK_USER_INTERACTION(), Json{{"opponentid", target}},
              BindAlive(this, [this, target](const Json& reply) {
                if (target == target_) OnInteraction(reply);  // not a popup opened since
              }));

  photo::LoadSmall(profilePic, targetUserFbid, targetUserId);
  if (profilePicButton) {
    profilePicButton->onClick.RemoveAllListeners();
    profilePicButton->onClick.AddListener(BindAlive(this, [target] {
      if (hooks().openOpponentProfile) hooks().openOpponentProfile(target);
    }));
  }
  SetText(textFieldName, textName);
  SetText(textFieldBio, textBio);
  SetText(textFieldDuel, Localization::REQUEST_DUEL());
  SetText(textFieldFriendship, Localization::REQUEST_FRIENDSHIP());
  if (priceFriendship) {
    priceFriendship->init(ButtonPurchaseHandler::Currency::Gem, Constants::FR_REQ,
                          Localization::SEND_FRIENDSHIP_REQUEST(),
                          Bind(this, &PanelHandlerUserBasedPopup::RequestFriendship));
  }
  duelCode_ = duelRequestType == DuelRequestType::BoardPlayer
                  ? ServerRequest::REQUEST_DUEL_ON_RANDOM_BOARD().Value
                  : ServerRequest::REQUEST_DUEL_FOR_HOT_PLAYER().Value;
  if (priceDuel) {
    priceDuel->init(ButtonPurchaseHandler::Currency::Gold, Constants::DUEL_REQ,
                    Localization::SEND_DUEL_REQUEST(), Bind(this, &PanelHandlerUserBasedPopup::RequestDuel));
  }
  OpenFaded();
}

void PanelHandlerUserBasedPopup::OnInteraction(const Json& reply) {
  const Json* data = json::FindPath(reply, {"data", "data"});
  log::Line("CHECK_USER_INTERACTION : " + (data ? json::Dump(*data) : std::string("{}")));
  if (!data || !data->is_object()) return;
  Show(buttonFriendship, MayRequestInteraction(json::Find(*data, "friend")));
  Show(buttonDuel, MayRequestInteraction(json::Find(*data, "duel")));
}

void PanelHandlerUserBasedPopup::RequestFriendship() {
  if (asking_ || target_.empty()) return;
  asking_ = true;
  SendRequest(hooks().request, ServerRequest::REQUEST_FRIENDSHIP(), Json{{"opponentid", target_}},
              BindAlive(this, [this](const Json&) { Sent(false); }),
              BindAlive(this, [this](const std::string&) {
                asking_ = false;
                FadeOutPanels();
              }));
}

void PanelHandlerUserBasedPopup::RequestDuel() {
  if (asking_ || target_.empty()) return;
  asking_ = true;
  Json data{{"opponentid", target_}, {"lang", GlobalData::currentLanguage}};
  if (duelCode_ == ServerRequest::REQUEST_DUEL_ON_RANDOM_BOARD().Value)
    data["bid"] = hooks().currentBoardId ? hooks().currentBoardId() : std::string();
  SendRequest(hooks().request, duelCode_, data, BindAlive(this, [this](const Json&) { Sent(true); }),
              BindAlive(this, [this](const std::string&) {
                asking_ = false;
                FadeOutPanels();
              }));
}

void PanelHandlerUserBasedPopup::Sent(bool duel) {
  log::Line(duel ? "duel request sent" : "friendship request sent");
  asking_ = false;
  hooks().popups.Confirm(duel ? Localization::REQUEST_DUEL() : Localization::REQUEST_FRIENDSHIP(),
                         duel ? Localization::DUEL_REQUEST_SENT() : Localization::FRIENDSHIP_REQUEST_SENT(),
                         Localization::OKAY());
  GlobalData* g = GlobalData::Instance();
  if (g && g->player) {
    if (duel)
      g->player->gold -= Constants::DUEL_REQ;
    else
      g->player->gem -= Constants::FR_REQ;
  }
  if (hooks().setTopValues) hooks().setTopValues();
  FadeOutPanels();
}

void PanelHandlerUserBasedPopup::ButtonClickClose() { FadeOutPanels(); }

}  // namespace lv
