#include "app/scenes/GameScene.h"

#include "app/automation/Automation.h"
#include "core/GlobalData.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PanelHandlerBoardLayout.h"
#include "match/PlayerTile.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Text.h"
#include "screens/PopupLayouts.h"

namespace lv::app {

namespace {
// What QA scripts and end-to-end tests read about the board through the automation door.
automation::Json BoardState() {
  automation::Json out = automation::Json::object();
  GlobalData* g = GlobalData::Instance();
  if (g && g->board) {
    const DataBoard& b = *g->board;
    out["id"] = b.id;
    out["size"] = b.size;
    out["lang"] = b.lang;
    out["type"] = b.type;
    out["raund"] = b.raund;
    out["remaining"] = b.remaining;
  }
  out["lastPlayedBoardId"] = GlobalData::lastPlayedBoardId;
  if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) {
    automation::Json rack = automation::Json::array();
    int32_t preview = -1;
    for (const PlayerTile* t : screen->playerLetters) {
      rack.push_back({{"letter", t->letter}, {"col", t->placedCol}, {"row", t->placedRow}});
      if (t->panelMovePoint && t->panelMovePoint->activeSelf() && t->textMovePoint) {
        preview = std::atoi(t->textMovePoint->text.c_str());
      }
    }
    out["rack"] = rack;
    out["preview"] = preview;
    out["locked"] = screen->buttonPlayTheRaund && !screen->buttonPlayTheRaund->interactable;
    out["zoomedIn"] = screen->zoomedIn;
  }
  return out;
}
}  // namespace

void RegisterGameScene() {
  SceneManager::Register("Game", [](Element& root) {
    BuildBoardScreen(root);
    BuildPopups(root);
  });
  automation::RegisterState("board", BoardState);
}

}  // namespace lv::app
