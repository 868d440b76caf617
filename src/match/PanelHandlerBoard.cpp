// The board screen's turn cycle: the move check of the tiles as they lie, sending a move or a
// pass, the replies that lead to the next board, and the rack's changes. What the screen shows is
// laid out in PanelHandlerBoardDisplay.cpp.
#include "match/PanelHandlerBoard.h"

#include <algorithm>
#include <functional>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/BoardTile.h"
#include "match/DataBoard.h"
#include "match/PlayerTile.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/services/Log.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "words/TreeRoot.h"

namespace lv {

using kit::SetText;

namespace {
GlobalData* Global() { return GlobalData::Instance(); }

DataBoard* Board() {
  GlobalData* g = Global();
  return g && g->board ? g->board.get() : nullptr;
}

}  // namespace

PanelHandlerBoard* PanelHandlerBoard::Instance() { return SingleInstance<PanelHandlerBoard>::Get(); }

PanelHandlerBoard::Hooks& PanelHandlerBoard::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerBoard::Awake() {
  if (!SingleInstance<PanelHandlerBoard>::Claim(this)) {
    duplicate_ = true;
    return;
  }
  if (!panelBase) panelBase = element();
  InitializeBlockMap();
}

void PanelHandlerBoard::OnDestroy() {
  if (!duplicate_) PlayerTile::Deselect();
}

void PanelHandlerBoard::Start() {
  if (duplicate_) return;
  wideScreenFix();
  SetText(textGameName, Localization::LETTROVEX());
  GlobalData* g = Global();
  if (g && g->isLoggedIn()) setUpBoardForNewGame();
}

// ---------------------------------------------------------------------------------------------
// Rack interface read by the move check.

int32_t PanelHandlerBoard::placedCol(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= playerLetters.size()) return -1;
  return playerLetters[static_cast<size_t>(slot)]->placedCol;
}

int32_t PanelHandlerBoard::placedRow(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= playerLetters.size()) return -1;
  return playerLetters[static_cast<size_t>(slot)]->placedRow;
}

bool PanelHandlerBoard::isPlayerLetterAtLocation(int32_t col, int32_t row) const {
  for (const PlayerTile* t : playerLetters) {
    if (t->isPlaced() && t->placedCol == col && t->placedRow == row) return true;
  }
  return false;
}

std::vector<PlayerTile*> PanelHandlerBoard::placedTiles() const {
  std::vector<PlayerTile*> out;
  for (PlayerTile* t : playerLetters) {
    if (t->isPlaced()) out.push_back(t);
  }
  return out;
}

int32_t PanelHandlerBoard::size() const {
  const DataBoard* b = Board();
  return b ? std::clamp(b->size, 0, maxBoardSize) : 0;
}

BoardTile* PanelHandlerBoard::GetBoardTileAt(int32_t col, int32_t row) const {
  const int32_t n = size();
  if (col < 0 || row < 0 || col >= n || row >= n) return nullptr;
  const auto i = static_cast<size_t>(col + row * n);
  return i < boardPool.size() ? boardPool[i] : nullptr;
}

int32_t PanelHandlerBoard::checkLettersOnTheBoard() {
  DataBoard* board = Board();
  if (!board) return 0;
  const TreeRoot* tree = hooks().wordTree ? hooks().wordTree() : nullptr;
  static const TreeRoot kEmpty;
  auto table = Constants::letterPoints.find(board->lang);
  ValidateWord::Inputs in{*board, *this, tree ? *tree : kEmpty,
                          table == Constants::letterPoints.end() ? nullptr : &table->second};
  return validator.checkLettersOnTheBoard(in);
}

// ---------------------------------------------------------------------------------------------
// Requests and popups.

void PanelHandlerBoard::Request(const std::string& code, Json data, Callback cb, ErrorCallback err,
                                std::function<void()> lost) {
  SendRequest(hooks().request, code, std::move(data), std::move(cb), std::move(err), std::move(lost));
}

void PanelHandlerBoard::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                                    std::function<void()> fn) {
  hooks().popups.Confirm(title, body, ok, std::move(fn));
}

void PanelHandlerBoard::ShowErrorThenMainMenu(const std::string& error) {
  ShowConfirm(Localization::ERROR(), error, Localization::OKAY(), [] {
    hooks().popups.ShowLoading(Localization::LOADING_MENU());
    SceneManager::LoadSceneAsync("MainMenu");
  });
}

void PanelHandlerBoard::OpenEnergyPopup() {
  if (hooks().openEnergyPopup) {
    hooks().openEnergyPopup();
    return;
  }
  ShowConfirm(Localization::NEED_ENERGY(), Localization::NEED_ENERGY_DETAIL(), Localization::OKAY());
}

void PanelHandlerBoard::ShowScoreScreen(const Json& data) {
  if (hooks().showScoreScreen) {
    hooks().showScoreScreen(data);
    return;
  }
  // Without a score screen the next turn follows straight away (it waits for "G_ACB").
  CheckBoardIdAndStartTheGameBeforeNewRaund();
}

// ---------------------------------------------------------------------------------------------
// Turn cycle.

void PanelHandlerBoard::setUpBoardForNewGame() {
  CreateTiles();
  CheckBoardIdAndStartTheGameBeforeNewRaund();
  GlobalData* g = Global();
  DataBoard* board = Board();
  if (g && board && board->challenge) g->activeChallenge = board->challenge;
  SetText(textBoardId, board ? board->id : "");
}

void PanelHandlerBoard::CheckBoardIdAndStartTheGameBeforeNewRaund() {
  DataBoard* board = Board();
  if (board && board->id != GlobalData::lastPlayedBoardId) {
    SetupNewRaund();
    return;
  }
  hooks().popups.ShowLoading(Localization::LOADING_MENU());
  Request(ServerRequest::GET_ACTIVE_BOARD(), Json::object(),
          Bind(this,
               [](PanelHandlerBoard* self, const Json& reply) {
                 hooks().popups.FadeOutLoading();
                 // Without a new board the one just played would be laid out again, and every
                 // move on it refused: the player is told and goes back to the lobby instead.
                 if (!self->ReadNextBoard(reply)) {
                   self->ShowErrorThenMainMenu(Localization::RETURNING_TO_MAIN_MENU());
                   return;
                 }
                 self->SetupNewRaund();
               }),
          Bind(this, [](PanelHandlerBoard* self, const std::string& error) {
            hooks().popups.FadeOutLoading();
            self->ShowErrorThenMainMenu(error);
          }));
}

bool PanelHandlerBoard::ReadActiveBoard(const Json& reply) {
  GlobalData* g = Global();
  if (!g) return false;
  const Json* data = reply.contains("data") && reply["data"].is_object() ? &reply["data"] : nullptr;
  if (!data || !data->contains("board")) {
    log::Warn("[Board] G_ACB reply without a board");
    return false;
  }
  if (!g->board) g->board = std::make_shared<DataBoard>();
  const std::string ownPid = g->player && g->player->pid ? *g->player->pid : "";
  if (!g->board->Initialize((*data)["board"], ownPid, Constants::fillratio)) return false;
  if (data->contains("challenge") && (*data)["challenge"].is_object()) {
    g->board->challenge = std::make_shared<DataChallenge>((*data)["challenge"]);
  } else {
    g->board->challenge.reset();
  }
  g->activeChallenge = g->board->challenge;
  return true;
}

bool PanelHandlerBoard::ReadNextBoard(const Json& reply) {
  if (!ReadActiveBoard(reply)) return false;
  SetText(textBoardId, Board()->id);
  return true;
}

void PanelHandlerBoard::SetupNewRaund() {
  if (buttonPlayTheRaund) buttonPlayTheRaund->interactable = true;
  if (!Board()) return;
  ++raundsSetUp_;
  InitializeNewBoard();
  if (hooks().turnStarted) hooks().turnStarted();
  if (hooks().showRaundIntro) hooks().showRaundIntro();
}

void PanelHandlerBoard::InitializePlayerLetters() {
  for (size_t i = 0; i < playerLetters.size(); ++i) {
    PlayerTile* t = playerLetters[i];
    t->SetLetter(static_cast<int32_t>(i));
    t->InitializePosition();
    t->SetColourPlayer();
  }
  PlayerTile::Deselect();
}

void PanelHandlerBoard::ButtonClick_PlayTheRaund() {
  if (buttonPlayTheRaund && !buttonPlayTheRaund->interactable) return;
  GlobalData* g = Global();
  DataBoard* board = Board();
  if (!g || !board) return;
  if (g->player->energy <= 0) {
    OpenEnergyPopup();
    return;
  }
  const std::vector<PlayerTile*> placed = placedTiles();
  if (placed.empty()) {
    auto pass = Bind(this, [](PanelHandlerBoard* self) {
      if (self->buttonPlayTheRaund) self->buttonPlayTheRaund->interactable = false;
      self->PassTheRaund();
    });
    hooks().popups.Ask(Localization::PASS_TITLE(), Localization::PASS_TEXT(), Localization::OKAY(),
                       Localization::CANCEL(), pass);
    return;
  }
  const int32_t result = checkLettersOnTheBoard();
  if (result < 8500) {
    switch (result) {
      case ValidateWord::ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN:
        ShowConfirm(Localization::ERROR(), Localization::ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN(),
                    Localization::OKAY());
        break;
      case ValidateWord::ERROR_TEXT_NEED_ADJANCED_LETTERS:
        ShowConfirm(Localization::ERROR(), Localization::ERROR_TEXT_NEED_ADJANCED_LETTERS(),
                    Localization::OKAY());
        break;
      case ValidateWord::ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD:
        ShowConfirm(Localization::ERROR(), Localization::ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD(),
                    Localization::OKAY());
        break;
      case ValidateWord::ERROR_TEXT_WORD_CANNOT_BE_FOUND: {
        std::string words;
        for (size_t i = 0; i < validator.wrongWords.size(); ++i) {
          if (i) words += ", ";
          words += validator.wrongWords[i];
        }
        log::Debug("Wrong words: {}", words);
        ShowConfirm(Localization::ERROR(), Localization::ERROR_TEXT_WORD_CANNOT_BE_FOUND() + words,
                    Localization::OKAY());
        break;
      }
      default:
        break;
    }
    return;
  }
  if (buttonPlayTheRaund) buttonPlayTheRaund->interactable = false;
  Json letters = Json::array();
  for (const PlayerTile* t : placed) {
    letters.push_back(Json{{"L", t->letter},
                           {"p", std::to_string(t->index)},
                           {"x", std::to_string(t->placedCol)},
                           {"y", std::to_string(t->placedRow)}});
  }
  Json data{{"letters", letters}};
  log::Debug("data: {}", json::ForLog{data});
  Request(ServerRequest::PLAY_THE_RAUND(), data,
          Bind(this, [](PanelHandlerBoard* self, const Json& reply) { self->OnTurnReply(reply, false); }),
          Bind(this,
               [](PanelHandlerBoard* self, const std::string&) {
                 if (self->buttonPlayTheRaund) self->buttonPlayTheRaund->interactable = true;
               }),
          Bind(this, &PanelHandlerBoard::ResynchroniseTurn));
}

void PanelHandlerBoard::OnTurnReply(const Json& reply, bool pass) {
  static const Json kEmpty = Json::object();
  const Json& data = reply.contains("data") && reply["data"].is_object() ? reply["data"] : kEmpty;
  // A refused move or pass (for a pass only energy can be missing) was not played.
  if (data.contains("error")) {
    if (buttonPlayTheRaund) buttonPlayTheRaund->interactable = true;
    if (json::GetString(data, "error") == "ERROR_TEXT.INSUFFICIENT_ENERGY") {
      OpenEnergyPopup();
    }
    return;
  }
  DataBoard* board = Board();
  // Recorded before anything can start the next turn, so that it waits for a new board.
  GlobalData::lastPlayedBoardId = board ? board->id : "";
  GetActiveBoard();
  if (!pass) GetPlayerLetters();
  GetPlayerData();
  if (buttonPlayTheRaund) buttonPlayTheRaund->interactable = true;
  ShowScoreScreen(data);
}

void PanelHandlerBoard::PassTheRaund() {
  Request(ServerRequest::PASS_THE_RAUND(), Json::object(),
          Bind(this, [](PanelHandlerBoard* self, const Json& reply) { self->OnTurnReply(reply, true); }),
          Bind(this,
               [](PanelHandlerBoard* self, const std::string&) {
                 if (self->buttonPlayTheRaund) self->buttonPlayTheRaund->interactable = true;
               }),
          Bind(this, &PanelHandlerBoard::ResynchroniseTurn));
}

void PanelHandlerBoard::ResynchroniseTurn() {
  const std::string before = Board() ? Board()->id : "";
  auto failed = Bind(
      this, [](PanelHandlerBoard* self, const std::string& error) { self->ShowErrorThenMainMenu(error); });
  Request(ServerRequest::GET_ACTIVE_BOARD(), Json::object(),
          Bind(this,
               [before, failed](PanelHandlerBoard* self, const Json& reply) {
                 if (!ReadActiveBoard(reply)) {
                   if (self->buttonPlayTheRaund) self->buttonPlayTheRaund->interactable = true;
                   return;
                 }
                 SetText(self->textBoardId, Board()->id);
                 Json data{{"lang", Board()->lang}};
                 Request(ServerRequest::GET_PLAYER_LETTERS(), data,
                         Bind(self,
                              [before](PanelHandlerBoard* screen, const Json& letters) {
                                GlobalData* g = Global();
                                if (const Json* d = json::Find(letters, "data"); g && d && d->is_object()) {
                                  if (const Json* l = json::Find(*d, "letters")) g->player->UpdateLetters(*l);
                                  if (const Json* c = json::Find(*d, "cards"))
                                    g->player->SetLetterUpgrades(*c);
                                }
                                // When the move was played this is the next board; its turn
                                // intro is left out, the popup saying what happened is up.
                                DataBoard* board = Board();
                                if (board && board->id != before) GlobalData::lastPlayedBoardId = before;
                                if (screen->buttonPlayTheRaund)
                                  screen->buttonPlayTheRaund->interactable = true;
                                screen->InitializeNewBoard();
                                if (hooks().turnStarted) hooks().turnStarted();
                              }),
                         failed);
               }),
          failed);
}

void PanelHandlerBoard::ResynchroniseRack() {
  DataBoard* board = Board();
  Json data{{"lang", board ? board->lang : GlobalData::currentLanguage}};
  Request(ServerRequest::GET_PLAYER_LETTERS(), data,
          Bind(this,
               [](PanelHandlerBoard* self, const Json& reply) {
                 GlobalData* g = Global();
                 const Json* d = json::Find(reply, "data");
                 if (!g || !d || !d->is_object()) return;
                 if (const Json* l = json::Find(*d, "letters")) g->player->UpdateLetters(*l);
                 if (const Json* c = json::Find(*d, "cards")) g->player->SetLetterUpgrades(*c);
                 self->ResetPlayerLetters();
                 self->UpdateRecycleCost();
               }),
          Bind(this, [](PanelHandlerBoard* self, const std::string& error) {
            self->ShowErrorThenMainMenu(error);
          }));
}

void PanelHandlerBoard::GetActiveBoard() {
  Request(ServerRequest::GET_ACTIVE_BOARD(), Json::object(),
          Bind(this, [](PanelHandlerBoard* self, const Json& reply) { self->ReadNextBoard(reply); }),
          Bind(this, [](PanelHandlerBoard* self, const std::string& error) {
            self->ShowErrorThenMainMenu(error);
          }));
}

void PanelHandlerBoard::GetPlayerLetters() {
  DataBoard* board = Board();
  Json data{{"lang", board ? board->lang : GlobalData::currentLanguage}};
  const uint32_t askedDuring = raundsSetUp_;
  Request(ServerRequest::GET_PLAYER_LETTERS(), data,
          Bind(this,
               [askedDuring](PanelHandlerBoard* self, const Json& reply) {
                 GlobalData* g = Global();
                 if (!g || !reply.contains("data") || !reply["data"].is_object()) return;
                 const Json& d = reply["data"];
                 const bool rack = d.contains("letters") && g->player->UpdateLetters(d["letters"]);
                 if (d.contains("cards")) g->player->SetLetterUpgrades(d["cards"]);
                 // The next turn was laid out before the new rack came: its tiles still show the
                 // old letters, which the server would refuse. They take the new ones.
                 if (rack && self->raundsSetUp_ != askedDuring) self->ResetPlayerLetters();
               }),
          Bind(this, [](PanelHandlerBoard* self, const std::string& error) {
            self->ShowErrorThenMainMenu(error);
          }));
}

void PanelHandlerBoard::GetPlayerData() {
  Json data{{"lang", GlobalData::currentLanguage}};
  Request(ServerRequest::GET_PLAYER_DATA(), data, Bind(this, [](PanelHandlerBoard*, const Json& reply) {
            GlobalData* g = Global();
            if (!g || !reply.contains("data") || !reply["data"].is_object()) return;
            g->player->Instantiate(reply["data"]);
            EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
          }));
}

void PanelHandlerBoard::RequestDuelOnRandomBoard() {
  Request(ServerRequest::REQUEST_DUEL_ON_RANDOM_BOARD(), Json::object(), [](const Json&) {});
}

void PanelHandlerBoard::UpdatePlayedStatus() {
  const auto n = static_cast<int32_t>(placedTiles().size());
  SetText(textPlayButton, n > 0 ? Localization::PLAY_BUTTON() : Localization::PASS_TITLE());
  const DataBoard* board = Board();
  SetText(textRemainingRaund,
          Localization::REMAINING() + " " + std::to_string((board ? board->remaining : 0) - n));
  SetPlayersMovePoint();
}

void PanelHandlerBoard::ClearPlayerMovePoint() {
  for (PlayerTile* t : playerLetters) {
    if (t->isPlaced()) t->ShowMovePoint(false);
  }
}

void PanelHandlerBoard::SetPlayersMovePoint() {
  ClearPlayerMovePoint();
  PlayerTile* end = nullptr;
  int32_t maxCol = -1;
  int32_t maxRow = -1;
  for (PlayerTile* t : playerLetters) {
    if (!t->isPlaced()) continue;
    if (t->placedRow > maxRow) {
      end = t;
    } else if (t->placedCol > maxCol) {
      end = t;
    }
    maxRow = std::max(maxRow, t->placedRow);
    maxCol = std::max(maxCol, t->placedCol);
  }
  if (!end) return;
  const int32_t result = checkLettersOnTheBoard();
  if (result <= 3500) {
    end->ShowMovePoint(false);
    return;
  }
  end->ShowMovePoint(true);
  SetText(end->textMovePoint, std::to_string(validator.totalPoints));
}

void PanelHandlerBoard::PlaySound(Sound sound) {
  if (hooks().playSound) hooks().playSound(sound);
}

void PanelHandlerBoard::ButtonClick_ResetPlayerLettersPositions() {
  bool taken = false;
  for (PlayerTile* t : playerLetters) {
    taken = taken || t->isPlaced();
    t->ResetPosition();
  }
  if (taken) PlaySound(Sound::LetterTaken);
  UpdatePlayedStatus();
}

void PanelHandlerBoard::ResetPlayerLetters() {
  for (size_t i = 0; i < playerLetters.size(); ++i) {
    playerLetters[i]->ResetPosition();
    playerLetters[i]->SetLetter(static_cast<int32_t>(i));
  }
  UpdatePlayedStatus();
}

void PanelHandlerBoard::ButtonClick_Recycle() {
  if (PlayerTile* t = PlayerTile::selectedTile()) {
    t->LetterMovedToRecycle();
    return;
  }
  ShowConfirm(Localization::RECYCLE_BUTTON_TITLE(), Localization::RECYCLE_BUTTON_TEXT(),
              Localization::OKAY());
}

void PanelHandlerBoard::ButtonClick_LetterPanel() {
  if (PlayerTile* t = PlayerTile::selectedTile()) {
    if (t->isPlaced()) PlaySound(Sound::LetterTaken);
    t->ResetPosition();
    UpdatePlayedStatus();
  }
}

void PanelHandlerBoard::RotateRecycleIcon() {
  if (!imageRecycle) return;
  DOKill(imageRecycle);
  imageRecycle->rt.localRotation = 0;
  DOLocalRotate(imageRecycle, 120, 1, RotateMode::FastBeyond360);
}

void PanelHandlerBoard::ButtonClick_ReturnHome() { SceneManager::LoadScene("MainMenu"); }

void PanelHandlerBoard::OpponentImageClick() {
  const DataBoard* board = Board();
  if (board && hooks().openOpponentProfile) hooks().openOpponentProfile(board->opponent.pid);
}

void PanelHandlerBoard::UpdatePlayerLetters(int32_t index) {
  const auto count = static_cast<int32_t>(playerLetters.size());
  if (index < 0 || index >= count) return;
  if (PlayerTile* selected = PlayerTile::selectedTile()) {
    selected->SetColourPlayer();
    selected->ResetPosition();
    PlayerTile::Deselect();
  }
  // The changed letter leaves the rack, and its cell with it, also when its tile was deselected
  // while the change was on its way.
  if (PlayerTile* changed = playerLetters[static_cast<size_t>(index)]; changed->isPlaced()) {
    changed->ResetPosition();
  }
  // The new rack is the old one without the letter of `index`, the new letter last: each tile
  // from `index` up takes the letter of the next slot, and with it the next tile's cell when
  // that tile lies on the board. Cells keep their letters, which do not change.
  for (int32_t i = index; i < count - 1; ++i) {
    PlayerTile* tile = playerLetters[static_cast<size_t>(i)];
    const PlayerTile* next = playerLetters[static_cast<size_t>(i + 1)];
    tile->SetLetter(i);
    if (next->isPlaced()) {
      tile->PutOnCell(next->placedCol, next->placedRow);
    } else {
      tile->InitializePosition();
    }
  }
  PlayerTile* last = playerLetters.back();
  last->SetLetter(count - 1);
  last->InitializePosition();
  UpdatePlayedStatus();
}

}  // namespace lv
