#include "app/scenes/GameScene.h"

#include "app/automation/Automation.h"
#include "app/scenes/EconomyScreens.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/ProfileWiring.h"
#include "app/scenes/SettingsScreens.h"
#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataPlayer.h"
#include "economy/PanelHandlerFillEnergyPopup.h"
#include "economy/PanelHandlerShop.h"
#include "match/BestPlayAdvisor.h"
#include "match/BoardKeyboard.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PanelHandlerBoardLayout.h"
#include "match/PanelHandlerChangeLetterPopup.h"
#include "match/PanelHandlerDefinitionPopup.h"
#include "match/PanelHandlerRaundIntro.h"
#include "match/PanelHandlerScoreScreen.h"
#include "match/PlayerTile.h"
#include "net/Requester.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Text.h"
#include "screens/BackButtonHandler.h"
#include "screens/OpponentProfileLink.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelHandlerTopCompactLayout.h"
#include "screens/PanelHandlerUserBasedPopup.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLoading.h"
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
  if (BoardKeyboard* keys = BoardKeyboard::Instance())
    out["cursor"] = {{"col", keys->cursorCol}, {"row", keys->cursorRow}, {"vertical", keys->vertical}};
  if (BestPlayAdvisor* advisor = BestPlayAdvisor::Instance()) {
    auto answer = [](const std::optional<BestPlayAnswer>& a) {
      if (!a) return automation::Json(nullptr);
      return automation::Json{{"found", a->found},      {"word", a->word},
                              {"points", a->points},    {"col", a->play.wordCol},
                              {"row", a->play.wordRow}, {"vertical", a->play.vertical}};
    };
    out["bestPlay"] = {{"searching", advisor->turnSearching()},
                       {"rack", advisor->turnRack()},
                       {"turn", answer(advisor->turnBest())},
                       {"previous", answer(advisor->previousBest())}};
  }
  return out;
}
// The score screen's line about the best play of the turn: the answer once it is there.
std::string TurnBestPlayLine() {
  BestPlayAdvisor* advisor = BestPlayAdvisor::Instance();
  if (!advisor) return {};
  if (advisor->turnBest())
    return Localization::BEST_PLAY() + ": " + BestPlayAdvisor::Describe(*advisor->turnBest());
  if (advisor->turnSearching()) return Localization::BEST_PLAY() + ": " + Localization::BEST_PLAY_SEARCHING();
  return {};
}

// Something lies over the board: keys are not for the board then.
bool BoardCovered() {
  auto shown = [](const PanelFader* p) { return p != nullptr && p->isShown(); };
  return shown(PanelHandlerScoreScreen::Instance()) || shown(PopupConfirm::Instance()) ||
         shown(PanelHandlerYesNoPopup::Instance()) || shown(PopupLoading::Instance()) ||
         shown(PanelHandlerChangeLetterPopup::Instance()) || shown(PanelHandlerDefinitionPopup::Instance()) ||
         shown(PanelHandlerFillEnergyPopup::Instance()) ||
         (PanelHandlerShop::Instance() && PanelHandlerShop::Instance()->isShown());
}

}  // namespace

// The best plays and keyboard play follow the turn cycle of the board screen.
void WireBestPlayAndKeys() {
  PanelHandlerBoard::Hooks& board = PanelHandlerBoard::hooks();
  board.turnStarted = [] {
    if (BoardKeyboard* keys = BoardKeyboard::Instance()) keys->Reset();
    PanelHandlerBoard* screen = PanelHandlerBoard::Instance();
    BestPlayAdvisor* advisor = BestPlayAdvisor::Instance();
    GlobalData* g = GlobalData::Instance();
    if (!screen || !advisor || !g || !g->board) return;
    std::vector<std::string> rack;
    for (const PlayerTile* t : screen->playerLetters) rack.push_back(t->letter);
    advisor->StartTurn(*g->board, rack);
  };
  board.cellTapped = [](int32_t col, int32_t row) {
    if (BoardKeyboard* keys = BoardKeyboard::Instance()) keys->ChooseCell(col, row);
  };
  board.shuffleRack = [] {
    if (BoardKeyboard* keys = BoardKeyboard::Instance()) keys->Shuffle();
  };
  BackButtonHandler::gameTakesBack() = [] {
    BoardKeyboard* keys = BoardKeyboard::Instance();
    return keys != nullptr && !BoardCovered() && keys->ReturnAll();
  };
}

namespace {

// The board screen hands over to the turn's overlays through its hooks; each overlay is looked
// up when it is needed, so a scene without one falls back as the hook's owner describes.
void WireTurnScreens() {
  PanelHandlerBoard::Hooks& board = PanelHandlerBoard::hooks();
  board.request = RequestLayer();
  board.popups = ScenePopups();
  board.showScoreScreen = [](const PanelHandlerBoard::Json& data) {
    PanelHandlerScoreScreen* score = PanelHandlerScoreScreen::Instance();
    if (BestPlayAdvisor* advisor = BestPlayAdvisor::Instance()) advisor->Refresh();
    if (score && score->SetPanel(data)) {
      score->ShowBestPlay(TurnBestPlayLine());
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
  board.showDefinitions = [](const std::string& title, const std::string& definitions,
                             const std::string& ok) {
    // The previous move's definitions end with the best play its letters allowed.
    std::string body = definitions;
    BestPlayAdvisor* advisor = BestPlayAdvisor::Instance();
    if (advisor) advisor->Refresh();
    if (advisor && advisor->previousBest())
      body += "\n<b>" + Localization::BEST_PLAY_PREVIOUS() + ":</b> " +
              BestPlayAdvisor::Describe(*advisor->previousBest());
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
  // The word list the client loads from its start (read, never made here).
  board.wordTree = []() -> const TreeRoot* {
    Dictionary* d = Dictionary::Existing();
    return d ? &d->treex : nullptr;
  };
  board.openEnergyPopup = [] {
    if (PanelHandlerFillEnergyPopup* refill = PanelHandlerFillEnergyPopup::Instance()) refill->ShowPanel();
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
  change.request = RequestLayer();
  change.updatePlayerLetters = [](int32_t index) {
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) screen->UpdatePlayerLetters(index);
  };
  change.updateRecycleCost = [] {
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) screen->UpdateRecycleCost();
  };
  change.resynchroniseRack = [] {
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance()) screen->ResynchroniseRack();
  };
}

// The request popup's collaborators in a game.
void WireUserPopup() {
  PanelHandlerUserBasedPopup::Hooks& popup = PanelHandlerUserBasedPopup::hooks();
  popup = {};
  popup.openOpponentProfile = profile::ShowOpponentProfile;
  popup.request = RequestLayer();
  popup.popups = ScenePopups();
  popup.setTopValues = [] {
    if (PanelHandlerTop* top = PanelHandlerTop::Instance()) {
      top->SetValues();
    } else {
      EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
    }
  };
  // The board the opponent was met on: the one just played (the record may already hold the next).
  popup.currentBoardId = [] {
    if (!GlobalData::lastPlayedBoardId.empty()) return GlobalData::lastPlayedBoardId;
    GlobalData* g = GlobalData::Instance();
    return g && g->board ? g->board->id : std::string();
  };
}

}  // namespace

void BuildGameScene(Element& root) {
  // The board lies under the top bar, which is laid last over everything but the messages.
  PanelHandlerBoard* board = BuildBoardScreen(root);
  if (board && board->element()) board->element()->rt.setOffsetMax({0, -layout::kCompactTopBarHeight});
  // The advisor's hooks are this scene's: the whole struct is assigned before the advisor exists.
  BestPlayAdvisor::Hooks& best = BestPlayAdvisor::hooks();
  best = {};
  best.turnBestChanged = [] {
    PanelHandlerScoreScreen* score = PanelHandlerScoreScreen::Instance();
    if (score && score->isShown()) score->ShowBestPlay(TurnBestPlayLine());
  };
  // The rack as the tiles hold it now: a letter change or a new rack starts a new search.
  best.currentRack = [] {
    std::vector<std::string> rack;
    if (PanelHandlerBoard* screen = PanelHandlerBoard::Instance())
      for (const PlayerTile* t : screen->playerLetters) rack.push_back(t->letter);
    return rack;
  };
  // The searches read the frozen copy of the word list the client loads from its start.
  best.wordTree = []() -> std::shared_ptr<const TreeRoot> {
    Dictionary* d = Dictionary::Existing();
    return d ? d->frozenTree() : nullptr;
  };
  root.AddChild("BestPlayAdvisor")->add<BestPlayAdvisor>();
  BoardKeyboard* keys = root.AddChild("BoardKeyboard")->add<BoardKeyboard>();
  keys->board = board;
  BoardKeyboard::hooks() = {BoardCovered};
  // Overlays above the board, in the order they may lie over one another.
  BuildRaundIntro(root);
  BuildScoreScreen(root);
  BuildUserBasedPopup(root);
  WireUserPopup();
  BuildDefinitionPopup(root);
  BuildChangeLetterPopup(root);
  AddProfilePopups(root);
  AddGameEconomy(root);
  BuildCompactTopBar(root);
  AddScenePopups(root);
}

void RegisterGameScene() {
  WireTurnScreens();
  WireBestPlayAndKeys();
  WireGameSounds();
  SceneManager::Register("Game", [](Element& root) { BuildGameScene(root); });
  automation::RegisterState("board", BoardState);
}

}  // namespace lv::app
