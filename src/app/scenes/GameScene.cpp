#include "app/scenes/GameScene.h"

#include "app/automation/Automation.h"
#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PanelHandlerBoardLayout.h"
#include "match/PanelHandlerChangeLetterPopup.h"
#include "match/PanelHandlerDefinitionPopup.h"
#include "match/PanelHandlerRaundIntro.h"
#include "match/PanelHandlerScoreScreen.h"
#include "match/PlayerTile.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Text.h"
#include "screens/OpponentProfileLink.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelHandlerUserBasedPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLayouts.h"
#include "words/Dictionary.h"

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
    // The letters on the board before this turn: letters[col][row], "" for an empty cell.
    automation::Json cols = automation::Json::array();
    for (int32_t c = 0; c < b.size && static_cast<size_t>(c) < b.lettersBase.size(); ++c) {
      automation::Json col = automation::Json::array();
      const auto& column = b.lettersBase[static_cast<size_t>(c)];
      for (int32_t r = 0; r < b.size && static_cast<size_t>(r) < column.size(); ++r) {
        col.push_back(column[static_cast<size_t>(r)]);
      }
      cols.push_back(std::move(col));
    }
    out["letters"] = std::move(cols);
  }
  out["lastPlayedBoardId"] = GlobalData::lastPlayedBoardId;
  if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) {
    automation::Json rack = automation::Json::array();
    int32_t preview = -1;
    for (const PlayerTile* t : screen->playerLetters) {
      rack.push_back({{"letter", t->letter},
                      {"col", t->placedCol},
                      {"row", t->placedRow},
                      {"path", t->element() ? automation::PathOf(*t->element()) : std::string()}});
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
// The board screen hands over to the turn's overlays through its hooks; each overlay is looked
// up when it is needed, so a scene without one falls back as the hook's owner describes.
void WireTurnScreens() {
  PanelHandlerBoard::Hooks& board = PanelHandlerBoard::hooks();
  board.showScoreScreen = [](const PanelHandlerBoard::Json& data) {
    PanelHandlerScoreScreen* score = PanelHandlerScoreScreen::Instance();
    if (score && score->SetPanel(data)) {
      score->ShowPanel();
      return;
    }
    // No score to show (a reply without one): straight on to the next turn.
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance())
      screen->CheckBoardIdAndStartTheGameBeforeNewRaund();
  };
  board.showRaundIntro = [] {
    if (PanelHandlerRaundIntro* intro = PanelHandlerRaundIntro::Instance()) intro->ShowPanel();
  };
  board.showDefinitions = [](const std::string& title, const std::string& body, const std::string& ok) {
    if (PanelHandlerDefinitionPopup* popup = PanelHandlerDefinitionPopup::Instance()) {
      popup->ShowPanel(title, body, ok);
    } else if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) {
      screen->ShowConfirm(title, body, ok);
    }
  };
  board.letterMovedToRecycle = [](PlayerTile& tile) {
    PanelHandlerChangeLetterPopup::OfferLetterChange(tile.letter, tile.index);
  };
  board.changePlayerLetter = [](PlayerTile&, int32_t index) {
    PanelHandlerChangeLetterPopup::ChangePlayerLetter(index);
  };

  // The opponent of the game just played, from the score screen: a friendship or a duel request.
  PanelHandlerScoreScreen::hooks().openUserPopup = [](const std::string& pn, const std::string& bio,
                                                      const std::string& pid, const std::string& fbid) {
    if (PanelHandlerUserBasedPopup* popup = PanelHandlerUserBasedPopup::Instance())
      popup->ShowPanel(pn, bio, pid, fbid, PanelHandlerUserBasedPopup::DuelRequestType::BoardPlayer);
  };

  PanelHandlerScoreScreen::hooks().startNextBoard = [] {
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance())
      screen->CheckBoardIdAndStartTheGameBeforeNewRaund();
  };

  PanelHandlerChangeLetterPopup::Hooks& change = PanelHandlerChangeLetterPopup::hooks();
  change.updatePlayerLetters = [](int32_t index) {
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) screen->UpdatePlayerLetters(index);
  };
  change.updateRecycleCost = [] {
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) screen->UpdateRecycleCost();
  };
}

// The request popup's collaborators in a game.
void WireUserPopup(PanelHandlerUserBasedPopup& popup) {
  popup.hooks.openOpponentProfile = profile::ShowOpponentProfile;
  popup.hooks.showConfirm = [](const std::string& title, const std::string& body, const std::string& ok) {
    if (PopupConfirm* confirm = PopupConfirm::Instance()) confirm->ShowPanel(title, body, ok, {});
  };
  popup.hooks.setTopValues = [] {
    if (PanelHandlerTop* top = PanelHandlerTop::Instance()) {
      top->SetValues();
    } else {
      EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
    }
  };
  // The board the opponent was met on: the one just played (the record may already hold the next).
  popup.hooks.currentBoardId = [] {
    if (!GlobalData::lastPlayedBoardId.empty()) return GlobalData::lastPlayedBoardId;
    GlobalData* g = GlobalData::Instance();
    return g && g->board ? g->board->id : std::string();
  };
}

}  // namespace

void BuildGameScene(Element& root) {
  BuildBoardScreen(root);
  // Overlays above the board, in the order they may lie over one another.
  BuildRaundIntro(root);
  BuildScoreScreen(root);
  WireUserPopup(*BuildUserBasedPopup(root));
  BuildDefinitionPopup(root);
  BuildChangeLetterPopup(root);
  BuildPopups(root);
}

void RegisterGameScene() {
  WireTurnScreens();
  SceneManager::Register("Game", [](Element& root) { BuildGameScene(root); });
  automation::RegisterState("board", BoardState);
  automation::RegisterState("words", [] {
    automation::Json out = automation::Json::object();
    if (Dictionary* d = Dictionary::Instance()) {
      out["loading"] = d->isLoading();
      out["linesRead"] = d->linesRead;
    }
    return out;
  });
}

}  // namespace lv::app
