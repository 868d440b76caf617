#include "app/scenes/LoginScene.h"

#include "app/automation/Automation.h"
#include "app/scenes/EconomyScreens.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/PictureWiring.h"
#include "app/scenes/ProfileWiring.h"
#include "app/scenes/SettingsScreens.h"
#include "core/ForegroundEffectHandler.h"
#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "data/DataChallenge.h"
#include "economy/AdsController.h"
#include "match/PanelHandlerChangeLetterPopup.h"
#include "match/PanelHandlerDefinitionPopup.h"
#include "net/PanelLogin.h"
#include "net/PanelLoginLayout.h"
#include "net/Requester.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Image.h"
#include "profiles/WebImageController.h"
#include "screens/BackButtonHandler.h"
#include "screens/PanelHandlerGameNotification.h"
#include "screens/PanelHandlerUserBasedPopup.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLayouts.h"
#include "screens/PopupLoading.h"
#include "screens/Popups.h"
#include "settings/AudioController.h"
#include "settings/PushNotificationInitializer.h"
#include "social/PanelHandlerChat.h"
#include "words/Dictionary.h"

namespace lv::app {

SceneFrame BuildSceneFrame(Element& root) {
  SceneFrame f;
  f.root = &root;
  f.panel = root.AddChild("Panel");
  f.panel->stretch();
  auto* background = f.panel->add<Image>();
  background->setSprite("background");
  background->color = LVColor::defaultTheme.BackLight().ToColor();
  background->raycastTarget = false;

  Element* foreground = f.panel->AddChild("Foreground");
  foreground->stretch();
  auto* cover = foreground->add<Image>();
  cover->color = LVColor::defaultTheme.BackDark().ToColor();
  cover->raycastTarget = false;  // the cover only hides; it never swallows a touch

  f.cover = root.AddChild("ForegroundEffectHandler")->add<ForegroundEffectHandler>();
  f.cover->panelBase = f.panel;
  f.cover->panelForeground = foreground;
  return f;
}

void AddScenePopups(Element& root) {
  BuildPopups(root);
  // The back key lives across scenes and asks its questions in the popups of the one shown.
  BackButtonHandler::hooks().popups = ScenePopups();
}

Popups ScenePopups() {
  Popups p;
  p.confirm = [](const std::string& title, const std::string& body, const std::string& ok,
                 std::function<void()> onOk) {
    if (PopupConfirm* popup = PopupConfirm::Instance()) {
      popup->ShowPanel(title, body, ok, std::move(onOk));
    } else {
      Popups{}.Confirm(title, body, ok, std::move(onOk));
    }
  };
  p.ask = [](const std::string& title, const std::string& body, const std::string& yes, const std::string& no,
             std::function<void()> onYes) {
    if (PanelHandlerYesNoPopup* popup = PanelHandlerYesNoPopup::Instance()) {
      popup->ShowPanel(title, body, yes, no, std::move(onYes));
    } else {
      Popups{}.Ask(title, body, yes, no, std::move(onYes));
    }
  };
  p.showLoading = [](const std::string& text) {
    if (PopupLoading* popup = PopupLoading::Instance()) popup->ShowPanel(text);
  };
  p.hideLoading = [] {
    if (PopupLoading* popup = PopupLoading::Instance()) popup->HidePanel();
  };
  p.fadeOutLoading = [] {
    if (PopupLoading* popup = PopupLoading::Instance()) popup->FadeOutPanels();
  };
  return p;
}

void RegisterLoginScene() {
  SceneManager::Register("Login", [](Element& root) {
    SceneFrame f = BuildSceneFrame(root);
    BuildPanelLogin(*f.panel);
    AddScenePopups(root);
  });
}

// The request layer shows its messages in the popups of the scene on display; without them
// (between scenes) it keeps its own fallback. The word list and the sign-in screen show their
// waits in the same loading popup; the sign-in screen opens from under the scene's cover.
void WireSceneHooks() {
  SocketController::Hooks& h = SocketController::hooks();
  auto fallbackConfirm = h.showConfirm;
  auto fallbackLoading = h.showLoading;
  h.showConfirm = [fallbackConfirm](const std::string& title, const std::string& body, const std::string& ok,
                                    std::function<void()> onOk) {
    if (PopupConfirm* popup = PopupConfirm::Instance()) {
      popup->ShowPanel(title, body, ok, std::move(onOk));
    } else if (fallbackConfirm) {
      fallbackConfirm(title, body, ok, std::move(onOk));
    }
  };
  h.showLoading = [fallbackLoading](const std::string& message) {
    if (PopupLoading* popup = PopupLoading::Instance()) {
      popup->ShowPanel(message);
    } else if (fallbackLoading) {
      fallbackLoading(message);
    }
  };
  auto showLoading = [](const std::string& message) {
    if (PopupLoading* popup = PopupLoading::Instance()) popup->ShowPanel(message);
  };
  auto hideLoading = [] {
    if (PopupLoading* popup = PopupLoading::Instance()) popup->HidePanel();
  };
  h.hideLoading = hideLoading;
  Dictionary::hooks().showLoading = showLoading;
  Dictionary::hooks().hideLoading = hideLoading;
  PanelLogin::Hooks& login = PanelLogin::hooks();
  login.showLoading = showLoading;
  login.hideLoading = hideLoading;
  login.request = RequestLayer();
  login.showScreen = [] {
    if (ForegroundEffectHandler* cover = ForegroundEffectHandler::Instance()) {
      cover->ActivatePanel();
      cover->FadeOutPanels();
    }
  };
  login.playButtonClick = [] {
    if (AudioController* audio = AudioController::Instance()) audio->PlayButtonClick();
  };
}

namespace {

// The pushes slide in the banner that lives across scenes; a chat message shows its sender.
void WireBanner() {
  SocketController::hooks().showNotification = [](SocketController::BannerType type, const std::string& fbid,
                                                  const std::string& pid, const std::string& title,
                                                  const std::string& text) {
    PanelHandlerGameNotification* banner = PanelHandlerGameNotification::Instance();
    if (banner == nullptr) return;
    using Kind = PanelHandlerGameNotification::Type;
    switch (type) {
      case SocketController::BannerType::Message:
        // The conversation on screen shows the message itself.
        if (PanelHandlerChat* chat = PanelHandlerChat::Instance();
            chat && chat->isShown() && chat->activeOpponent && chat->activeOpponent->opponent.pid == pid)
          return;
        return banner->ShowNotification(fbid, pid, title, text);
      case SocketController::BannerType::DuelInvite:
        return banner->ShowNotification(Kind::DuelInvite, title, text);
      case SocketController::BannerType::FriendshipInvite:
        return banner->ShowNotification(Kind::FriendshipInvite, title, text);
      case SocketController::BannerType::ServerReward:
        return banner->ShowNotification(Kind::ServerReward, title, text);
      case SocketController::BannerType::Warning:
        return banner->ShowNotification(Kind::Warning, title, text);
      case SocketController::BannerType::Other:
        return banner->ShowNotification(Kind::Other, title, text);
    }
  };
}

// The word list's progress for QA scripts and end-to-end tests (which wait for it before a
// turn); read only, so asking makes no dictionary.
automation::Json WordsState() {
  automation::Json out = automation::Json::object();
  if (Dictionary* d = Dictionary::Existing()) {
    out["loading"] = d->isLoading();
    out["linesRead"] = d->linesRead;
  }
  return out;
}

}  // namespace

void RegisterClientScenes() {
  // The push SDK starts as the global state first wakes, before anything else of the game.
  GlobalData::setUpPushNotifications = &PushNotificationInitializer::StartSdk;
  PushNotificationInitializer::hooks().request = RequestLayer();
  automation::RegisterState("words", WordsState);
  WireSceneHooks();
  WirePictures();
  WireBanner();
  WireEconomy();
  WireProfiles();
  WireSettings();  // after the economy: the back key closes its popups before the shop's
  // Last: a question or a message on display (the quit question among them) lies in front of
  // every screen and popup; the back key answers a question "no" and closes a message as its
  // button does. Then the board's popups close as their close buttons do.
  BackButtonHandler::Hooks& back = BackButtonHandler::hooks();
  back.overlayBack = [previous = back.overlayBack] {
    return CloseIfShown(PanelHandlerYesNoPopup::Instance(), &PanelHandlerYesNoPopup::ButtonClickNegative) ||
           CloseIfShown(PopupConfirm::Instance(), &PopupConfirm::ButtonClickOk) ||
           CloseIfShown(PanelHandlerUserBasedPopup::Instance(),
                        &PanelHandlerUserBasedPopup::ButtonClickClose) ||
           CloseIfShown(PanelHandlerDefinitionPopup::Instance(),
                        &PanelHandlerDefinitionPopup::ButtonClickOk) ||
           CloseIfShown(PanelHandlerChangeLetterPopup::Instance(),
                        &PanelHandlerChangeLetterPopup::ButtonClose) ||
           (previous && previous());
  };
  RegisterLoginScene();
  RegisterMainMenuScene();
  RegisterGameScene();
}

void PopulateStartScene(Element& root) {
  // Long-lived: created under the persistent root, they survive every scene load. The word
  // list starts loading now, while the player signs in and looks at the lobby.
  SocketController::Instance();
  BackButtonHandler::Instance();
  Dictionary::Instance();
  AdsController::Instance();
  WebImageController::Instance();
  PushNotificationInitializer::Instance();
  BuildGameNotification(root);  // moves itself there
}

}  // namespace lv::app
