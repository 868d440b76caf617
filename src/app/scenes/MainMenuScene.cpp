#include "app/scenes/MainMenuScene.h"

#include <vector>

#include "app/scenes/LoginScene.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "screens/PanelHandlerBottomLayout.h"
#include "screens/PanelHandlerTopLayout.h"
#include "screens/PanelManager.h"

namespace lv::app {
namespace {

std::vector<MainMenuScreenBuilder>& Builders() {
  static std::vector<MainMenuScreenBuilder> builders;
  return builders;
}

// The screens of the lobby scene, each from its own layout. None has landed yet: the area
// stays empty until the lobby and the other screens are added here.
void BuildMainMenuScreens(MainMenuLayout&) {}

}  // namespace

void AddMainMenuScreenBuilder(MainMenuScreenBuilder builder) { Builders().push_back(std::move(builder)); }
void ClearMainMenuScreenBuilders() { Builders().clear(); }

MainMenuLayout BuildMainMenuScene(Element& root) {
  MainMenuLayout l;
  SceneFrame f = BuildSceneFrame(root);
  l.root = &root;
  l.panel = f.panel;
  l.manager = root.AddChild("PanelManager")->add<PanelManager>();

  l.screens = f.panel->AddChild("Screens");
  l.screens->stretch();
  l.screens->rt.setOffsetMin({0, layout::kBottomBarHeight});
  l.screens->rt.setOffsetMax({0, -layout::kTopBarHeight});

  BuildMainMenuScreens(l);
  for (const auto& build : Builders()) build(l);

  // The bars lie over the screens; the cover (kept first under the panel until it is
  // activated) is brought in front of everything when it runs.
  l.top = BuildPanelHandlerTop(*f.panel);
  l.bottom = BuildPanelHandlerBottom(*f.panel);
  AddScenePopups(root);
  return l;
}

void RegisterMainMenuScene() {
  SceneManager::Register("MainMenu", [](Element& root) { BuildMainMenuScene(root); });
}

}  // namespace lv::app
