// Undoes what app::RegisterClientScenes wires into the classes' static hooks, so that a
// fixture that assembles the client's scenes leaves the next fixture of the same process a
// clean start (the wiring chains some hooks onto the ones before it).
#pragma once

#include "core/GlobalData.h"
#include "economy/ButtonPurchaseHandler.h"
#include "economy/ButtonRewardVideoHandler.h"
#include "economy/PanelHandlerFillEnergyPopup.h"
#include "economy/PanelHandlerShop.h"
#include "economy/PresentsController.h"
#include "match/BestPlayAdvisor.h"
#include "match/BoardKeyboard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PanelHandlerChangeLetterPopup.h"
#include "match/PanelHandlerScoreScreen.h"
#include "net/PanelLogin.h"
#include "net/SocketController.h"
#include "profiles/FBHandler.h"
#include "profiles/PanelHandlerOpponentProfilePopup.h"
#include "profiles/PanelHandlerPlayerProfilePopup.h"
#include "screens/BackButtonHandler.h"
#include "screens/OpponentProfileLink.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerInvites.h"
#include "screens/PanelHandlerUserBasedPopup.h"
#include "screens/PanelHandlerWaitingBoards.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PanelMainMenu.h"
#include "screens/PlayerPhoto.h"
#include "settings/PanelHandlerLanguageSelect.h"
#include "settings/PanelHandlerSettings.h"
#include "settings/PushNotificationInitializer.h"
#include "social/PanelHandlerChat.h"
#include "social/PanelHandlerFriends.h"
#include "words/Dictionary.h"

namespace lv::test {

inline void ResetClientWiring() {
  SocketController::ResetHooksForTesting();
  FBHandler::ResetHooksForTesting();
  PanelLogin::hooks() = {};
  Dictionary::hooks() = {};
  PanelMainMenu::hooks() = {};
  PanelHandlerHotPlayers::hooks() = {};
  PanelHandlerWaitingBoards::hooks() = {};
  BackButtonHandler::hooks() = {};
  PanelHandlerBoard::hooks() = {};
  PanelHandlerScoreScreen::hooks() = {};
  PanelHandlerChangeLetterPopup::hooks() = {};
  PanelHandlerOpponentProfilePopup::hooks() = {};
  PanelHandlerPlayerProfilePopup::hooks() = {};
  ButtonPurchaseHandler::hooks() = {};
  PanelHandlerYesNoPopup::hooks() = {};
  PanelHandlerSettings::hooks() = {};
  PanelHandlerLanguageSelect::hooks() = {};
  PushNotificationInitializer::hooks() = {};
  ButtonRewardVideoHandler::hooks() = {};
  PanelHandlerFillEnergyPopup::hooks() = {};
  PanelHandlerShop::hooks() = {};
  PresentsController::hooks() = {};
  BoardKeyboard::hooks() = {};
  BestPlayAdvisor::hooks() = {};
  PanelHandlerInvites::hooks() = {};
  PanelHandlerUserBasedPopup::hooks() = {};
  PanelHandlerChat::hooks() = {};
  PanelHandlerFriends::hooks() = {};
  GlobalData::setUpPushNotifications = {};
  photo::SetLoader({});
  profile::SetOpener({});
}

}  // namespace lv::test
