#include "app/scenes/SettingsScreens.h"

#include "app/automation/Automation.h"
#include "app/scenes/MainMenuScene.h"
#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "match/PanelHandlerBoard.h"
#include "match/PanelHandlerChangeLetterPopup.h"
#include "match/PanelHandlerScoreScreen.h"
#include "net/Requester.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/DesktopPush.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/services/Preferences.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/BackButtonHandler.h"
#include "screens/LocalizedText.h"
#include "screens/PanelHandlerBottom.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PanelMainMenu.h"
#include "settings/AudioController.h"
#include "settings/PanelHandlerLanguageSelect.h"
#include "settings/PanelHandlerSettings.h"
#include "settings/PushNotificationInitializer.h"
#include "settings/SettingsLayouts.h"
#include "words/Dictionary.h"

namespace lv::app {

namespace {

void PlayPopupSound(bool opening) {
  AudioController* audio = AudioController::Instance();
  if (!audio) return;
  if (opening) {
    audio->PlayPanelcanOpening();
  } else {
    audio->PlayPanelcanClosing();
  }
}

void ShowSettings() {
  if (PanelHandlerSettings* s = PanelHandlerSettings::Instance()) s->ShowPanel();
}

// The bottom bar writes its captions once, when it is built: they follow the language.
void LocalizeBottomBar(Element& bar) {
  const std::pair<const char*, const char*> captions[] = {{"ButtonMenu/Text", "MENU"},
                                                          {"ButtonInvites/Text", "INVITES"},
                                                          {"ButtonLetters/Text", "UPGRADE_LETTER"},
                                                          {"ButtonFriends/Text", "FRIENDS"},
                                                          {"ButtonShop/Text", "SHOP"}};
  for (const auto& [path, key] : captions)
    if (Element* e = bar.find(path)) LocalizedText::Attach(e->get<Text>(), key);
}

automation::Json SettingsState() {
  automation::Json out = automation::Json::object();
  out["storedLang"] = Prefs().GetString("lang", "");
  PanelHandlerSettings* s = PanelHandlerSettings::Instance();
  PanelHandlerLanguageSelect* l = PanelHandlerLanguageSelect::Instance();
  out["settingsShown"] = s != nullptr && s->isShown();
  out["languageShown"] = l != nullptr && l->isShown();
  return out;
}

// What the push layer did in this run; the push user id itself is a secret and stays out.
// Read only: asking makes neither the starter nor the provider.
automation::Json PushState() {
  automation::Json out = automation::Json::object();
  PushNotificationInitializer* p = PushNotificationInitializer::Existing();
  out["registered"] = p != nullptr && p->isPushIDSent;
  out["stored"] = !PushNotificationInitializer::StoredPushId().empty();
  out["focused"] = Application::isFocused();
  if (auto* desktop = dynamic_cast<DesktopPushProvider*>(PushNotifications::Existing())) {
    const DesktopPushProvider::Counts c = desktop->counts();
    out["connected"] = c.connected;
    out["streamsOpened"] = c.streamsOpened;
    out["messages"] = c.messages;
    out["shown"] = c.shown;
    out["keptInFocus"] = c.keptInFocus;
    out["accepted"] = desktop->notificationsAccepted();
  }
  return out;
}

}  // namespace

void AddSettingsPopups(MainMenuLayout& l) {
  BuildPanelHandlerSettings(*l.root);
  BuildPanelHandlerLanguageSelect(*l.root);
  // The settings popup's control: a gear in the corner of the lobby's profile area, above the
  // flag even when a short screen makes the area lower.
  if (l.menu && l.menu->panelProfile) {
    kit::MakeButton(*l.menu->panelProfile, "ButtonOptions",
                    kit::Anchored(kit::kTopRight, {-14, -8}, {30, 30}),
                    {.sprite = "icon_settings", .tint = Color{0.30f, 0.33f, 0.40f, 1}, .sliced = false},
                    [] { ShowSettings(); });
  }
  if (l.bottom && l.bottom->element()) LocalizeBottomBar(*l.bottom->element());
}

void WireSettings() {
  PanelMainMenu::Hooks& lobby = PanelMainMenu::hooks();
  lobby.openLanguageSelection = [] {
    if (PanelHandlerLanguageSelect* l = PanelHandlerLanguageSelect::Instance()) l->ShowPanel();
  };
  lobby.soundMuted = [] {
    AudioController* audio = AudioController::Instance();
    return audio && audio->isMute;
  };
  lobby.switchSound = [] {
    if (AudioController* audio = AudioController::Instance()) audio->ButtonClickAudio();
  };
  // The lobby's settings button leads to the own profile; until a profile screen takes it
  // over, to the settings popup, which offers the profile text and signing out too.
  if (!lobby.openOwnProfile) lobby.openOwnProfile = [] { ShowSettings(); };

  PanelHandlerLanguageSelect::Hooks& language = PanelHandlerLanguageSelect::hooks();
  language.request = RequestLayer();
  language.playSound = PlayPopupSound;
  language.languageSettingsUpdated = [] {
    if (PanelMainMenu* menu = PanelMainMenu::Instance()) {
      menu->LanguageSettingsUpdated();
    } else if (Dictionary* words = Dictionary::Instance()) {
      // Away from the lobby (the answer came after the player went on): the word list still
      // follows; the lobby asks for its data when it opens again.
      words->CreateDictionaryOfCurrentLanguage();
    }
    EventManager::TriggerEvent(ClientAction::LANGUAGE_CHANGED().Value);
  };

  PanelHandlerSettings::Hooks& settings = PanelHandlerSettings::hooks();
  settings.request = RequestLayer();
  settings.playSound = PlayPopupSound;
  // The question popup of every scene.
  PanelHandlerYesNoPopup::hooks().playSound = PlayPopupSound;
  // Signing out as the own profile does: the stored sign-in and the player's state forgotten,
  // back to the sign-in screen. (The profile screen may put its own sign-out here.)
  if (!settings.signOut) {
    settings.signOut = [] {
      SocketController::DropPendingRequests();
      if (GlobalData* gd = GlobalData::Instance()) gd->ClearGlobalData();
      SceneManager::LoadScene("Login");
    };
  }

  // The back key closes the popup on display before anything else happens.
  BackButtonHandler::Hooks& back = BackButtonHandler::hooks();
  back.overlayBack = [previous = back.overlayBack] {
    return CloseIfShown(PanelHandlerSettings::Instance(), &PanelHandlerSettings::ButtonClickClose) ||
           CloseIfShown(PanelHandlerLanguageSelect::Instance(),
                        &PanelHandlerLanguageSelect::ButtonClickClose) ||
           (previous && previous());
  };

  automation::RegisterState("settings", SettingsState);
  automation::RegisterState("push", PushState);
}

void WireGameSounds() {
  PanelHandlerBoard::hooks().playSound = [](PanelHandlerBoard::Sound sound) {
    AudioController* audio = AudioController::Instance();
    if (!audio) return;
    if (sound == PanelHandlerBoard::Sound::LetterPlaced) {
      audio->PlayLetterPlaced();
    } else {
      audio->PlayLetterTaken();
    }
  };
  PanelHandlerChangeLetterPopup::hooks().playBinSound = [](bool opening) {
    AudioController* audio = AudioController::Instance();
    if (!audio) return;
    if (opening) {
      audio->PlayTrashcanOpening();
    } else {
      audio->PlayTrashcanClosing();
    }
  };
  PanelHandlerScoreScreen::hooks().playResult = [](PanelHandlerScoreScreen::Result result) {
    AudioController* audio = AudioController::Instance();
    if (!audio) return;
    switch (result) {
      case PanelHandlerScoreScreen::Result::Win:
        audio->PlayWin();
        break;
      case PanelHandlerScoreScreen::Result::Draw:
        audio->PlayDraw();
        break;
      case PanelHandlerScoreScreen::Result::Lost:
        audio->PlayLose();
        break;
    }
  };
}

}  // namespace lv::app
