#include "app/scenes/GameScene.h"

#include "match/PanelHandlerBoardLayout.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "screens/PopupLayouts.h"

namespace lv::app {

void RegisterGameScene() {
  SceneManager::Register("Game", [](Element& root) {
    BuildBoardScreen(root);
    BuildPopups(root);
  });
}

}  // namespace lv::app
