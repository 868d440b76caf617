// "MainMenu": the lobby scene. Between the top and the bottom bar lies the screen area
// (MainMenu/Panel/Screens) that the six screens share; the screen manager records which one
// is active.
//
// Adding a screen: write its layout next to its controller (BuildPanelMainMenu(Element&
// screens) and the like), call it from BuildMainMenuScreens in MainMenuScene.cpp (or add a
// builder with AddMainMenuScreenBuilder), and let the controller register its operations
// with PanelManager::RegisterScreen. The lobby shows itself when the scene starts.
#pragma once

#include <functional>

namespace lv {

class Element;
class PanelHandlerBottom;
class PanelHandlerTop;
class PanelMainMenu;
class PanelManager;

namespace app {

struct MainMenuLayout {
  Element* root = nullptr;
  Element* panel = nullptr;    // the background panel (panelBase of the cover)
  Element* screens = nullptr;  // the area between the bars
  PanelManager* manager = nullptr;
  PanelMainMenu* menu = nullptr;  // the lobby, the Menu screen
  PanelHandlerTop* top = nullptr;
  PanelHandlerBottom* bottom = nullptr;
};

using MainMenuScreenBuilder = std::function<void(MainMenuLayout&)>;
// Builders run in the order added, after the built-in screens and before the popups.
void AddMainMenuScreenBuilder(MainMenuScreenBuilder builder);

// Builds the scene's tree under `root` (also used by tests).
MainMenuLayout BuildMainMenuScene(Element& root);
void RegisterMainMenuScene();

}  // namespace app
}  // namespace lv
