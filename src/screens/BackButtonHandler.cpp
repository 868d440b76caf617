#include "screens/BackButtonHandler.h"

#include <string>

#include "core/Localization.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/Advertising.h"
#include "platform/services/Log.h"
#include "platform/ui/InputField.h"
#include "screens/PanelManager.h"

namespace lv {

std::function<bool()>& BackButtonHandler::gameTakesBack() {
  static std::function<bool()> hook;
  return hook;
}

void BackButtonHandler::Update() {
  if (!Input::GetKeyDown(Key::Escape)) return;
  // Escape while typing cancels the edit; it is not a back press.
  if (InputField::focused() != nullptr) return;
  // A rewarded video takes the back key as its close.
  if (Advertisement::isShowing()) return;
  HandleBack();
}

BackButtonHandler::Hooks& BackButtonHandler::hooks() {
  static Hooks h;
  return h;
}

void BackButtonHandler::HandleBack() {
  if (hooks().overlayBack && hooks().overlayBack()) return;
  const std::string scene = SceneManager::GetActiveSceneName();
  if (scene == "Login") {
    log::Line("[BackButtonHandler] quit from the sign-in screen");
    Application::Quit(0);
    return;
  }
  if (scene == "MainMenu") {
    PanelManager* manager = PanelManager::Instance();
    if (manager == nullptr) return;
    using Panel = PanelManager::Panel;
    switch (manager->currentPanel) {
      case Panel::Login:
        return;
      case Panel::Menu:
        hooks().popups.Ask(Localization::QUIT_TITLE(), Localization::QUIT_BODY(), Localization::YES(),
                           Localization::NO(), [] { Application::Quit(0); });
        return;
      case Panel::Chat:
        manager->HideActivePanel();
        manager->ShowScreen(Panel::Friends);
        return;
      case Panel::Invites:
      case Panel::Letters:
      case Panel::Friends:
      case Panel::Shop:
        manager->HideActivePanel();
        manager->ShowScreen(Panel::Menu);
        return;
    }
    return;
  }
  if (scene == "Game") {
    if (gameTakesBack() && gameTakesBack()()) return;
    hooks().popups.Ask(Localization::RETURN_MENU_TITLE(), Localization::RETURN_MENU_BODY(),
                       Localization::YES(), Localization::NO(), [] { SceneManager::LoadScene("MainMenu"); });
  }
}

}  // namespace lv
