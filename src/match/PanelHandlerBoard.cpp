#include "match/PanelHandlerBoard.h"

#include <algorithm>
#include <functional>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/BoardTile.h"
#include "match/DataBoard.h"
#include "match/DynamicGrid.h"
#include "match/PlayerTile.h"
#include "net/ServerRequest.h"
#include "net/SocketController.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLoading.h"
#include "words/Dictionary.h"

namespace lv {

namespace {
constexpr std::array<const char*, 5> kLanguages{"az", "en", "fr", "it", "tr"};

Color ToColor(LVColor::Color32 c) { return Color{c.rf(), c.gf(), c.bf(), c.af()}; }

GlobalData* Global() { return GlobalData::Instance(); }

DataBoard* Board() {
  GlobalData* g = Global();
  return g && g->board ? g->board.get() : nullptr;
}

void SetText(Text* t, const std::string& s) {
  if (t) t->text = s;
}

void SetActive(Element* e, bool on) {
  if (e) e->SetActive(on);
}

std::string AvatarFor(const std::string& pid) {
  return "avatar_" + std::to_string(std::hash<std::string>{}(pid) % 10);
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
  const TreeRoot* tree = nullptr;
  if (hooks().wordTree) {
    tree = hooks().wordTree();
  } else if (Dictionary* d = Dictionary::Instance()) {
    tree = &d->treex;
  }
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
  if (hooks().request) {
    hooks().request(code, std::move(data), std::move(cb), std::move(err));
  } else {
    SocketController::Request(code, std::move(data), std::move(cb), std::move(err), std::move(lost));
  }
}

void PanelHandlerBoard::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                                    std::function<void()> fn) {
  if (PopupConfirm* popup = PopupConfirm::Instance()) {
    popup->ShowPanel(title, body, ok, std::move(fn));
  } else {
    log::Warn("[Board] no confirmation popup: {} / {}", title, body);
    if (fn) fn();
  }
}

void PanelHandlerBoard::ShowErrorThenMainMenu(const std::string& error) {
  ShowConfirm(Localization::ERROR(), error, Localization::OKAY(), [] {
    if (PopupLoading* loading = PopupLoading::Instance()) loading->ShowPanel(Localization::LOADING_MENU());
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

void PanelHandlerBoard::LoadPhoto(Image* target, const std::string& fbid, const std::string& pid) {
  if (!target) return;
  if (hooks().loadPlayerPhoto) {
    hooks().loadPlayerPhoto(target, fbid, pid);
    return;
  }
  target->setSprite(AvatarFor(pid));
  target->color = Color::White();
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
  if (PopupLoading* loading = PopupLoading::Instance()) loading->ShowPanel(Localization::LOADING_MENU());
  Request(ServerRequest::GET_ACTIVE_BOARD(), Json::object(),
          Bind(this,
               [](PanelHandlerBoard* self, const Json& reply) {
                 if (PopupLoading* loading = PopupLoading::Instance()) loading->FadeOutPanels();
                 self->ReadNextBoard(reply);
                 self->SetupNewRaund();
               }),
          Bind(this, [](PanelHandlerBoard* self, const std::string& error) {
            if (PopupLoading* loading = PopupLoading::Instance()) loading->FadeOutPanels();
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

void PanelHandlerBoard::OpenActiveBoard() {
  Request(ServerRequest::GET_ACTIVE_BOARD(), Json::object(), [](const Json& reply) {
    if (!ReadActiveBoard(reply)) return;
    GlobalData* g = Global();
    Json data{{"lang", g && g->board ? g->board->lang : GlobalData::currentLanguage}};
    Request(ServerRequest::GET_PLAYER_LETTERS(), data, [](const Json& letters) {
      GlobalData* gd = Global();
      if (gd && letters.contains("data") && letters["data"].is_object()) {
        const Json& d = letters["data"];
        if (d.contains("letters")) gd->player->UpdateLetters(d["letters"]);
        if (d.contains("cards")) gd->player->SetLetterUpgrades(d["cards"]);
      }
      SceneManager::LoadSceneAsync("Game");
    });
  });
}

void PanelHandlerBoard::ReadNextBoard(const Json& reply) {
  if (!ReadActiveBoard(reply)) return;
  SetText(textBoardId, Board()->id);
}

void PanelHandlerBoard::SetupNewRaund() {
  if (buttonPlayTheRaund) buttonPlayTheRaund->interactable = true;
  if (!Board()) return;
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
    if (PanelHandlerYesNoPopup* ask = PanelHandlerYesNoPopup::Instance()) {
      ask->ShowPanel(Localization::PASS_TITLE(), Localization::PASS_TEXT(), Localization::OKAY(),
                     Localization::CANCEL(), pass);
    } else {
      log::Warn("[Board] no question popup; pass not asked");
    }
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
  Request(ServerRequest::GET_PLAYER_LETTERS(), data,
          Bind(this,
               [](PanelHandlerBoard*, const Json& reply) {
                 GlobalData* g = Global();
                 if (!g || !reply.contains("data") || !reply["data"].is_object()) return;
                 const Json& d = reply["data"];
                 if (d.contains("letters")) g->player->UpdateLetters(d["letters"]);
                 if (d.contains("cards")) g->player->SetLetterUpgrades(d["cards"]);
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

void PanelHandlerBoard::ButtonClick_ResetPlayerLettersPositions() {
  for (PlayerTile* t : playerLetters) t->ResetPosition();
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

// ---------------------------------------------------------------------------------------------
// Display.

void PanelHandlerBoard::wideScreenFix() {
  const int w = Screen::width();
  const int h = Screen::height();
  if (w <= 0 || static_cast<float>(h) / static_cast<float>(w) >= 1.5f) return;
  if (panelRival) panelRival->SetSizeWithCurrentAnchors(1, 40);
  if (panelInteraction) {
    panelInteraction->SetSizeWithCurrentAnchors(1, 40);
    if (panelTop) panelInteraction->SetSizeWithCurrentAnchors(0, panelTop->size().x);
  }
  if (panelTop) panelTop->SetSizeWithCurrentAnchors(1, 120);
  if (boardGridBase) {
    Vec2 m = boardGridBase->rt.offsetMax();
    m.y = -120;
    boardGridBase->rt.setOffsetMax(m);
  }
}

void PanelHandlerBoard::InitializeBlockMap() {
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    const std::string lang = kLanguages[i];
    if (block_2L[i].empty()) block_2L[i] = "block_2L_" + lang;
    if (block_3L[i].empty()) block_3L[i] = "block_3L_" + lang;
    if (block_2W[i].empty()) block_2W[i] = "block_2W_" + lang;
    if (block_3W[i].empty()) block_3W[i] = "block_3W_" + lang;
    blockMap["L2"][lang] = block_2L[i];
    blockMap["L3"][lang] = block_3L[i];
    blockMap["W2"][lang] = block_2W[i];
    blockMap["W3"][lang] = block_3W[i];
  }
}

std::string PanelHandlerBoard::BonusSprite(int32_t v, const std::string& lang) const {
  const char* key = nullptr;
  switch (v) {
    case 1:
      return block_1;
    case 2:
      key = "L2";
      break;
    case 3:
      key = "L3";
      break;
    case -2:
      key = "W2";
      break;
    case -3:
      key = "W3";
      break;
    default:
      return "";
  }
  auto k = blockMap.find(key);
  if (k == blockMap.end()) return "";
  auto l = k->second.find(lang);
  return l == k->second.end() ? "" : l->second;
}

void PanelHandlerBoard::CreateTiles() {
  if (tilesCreated_ || !boardGrid || !boardTileTemplate || !playerTileTemplate || !panelBase) return;
  tilesCreated_ = true;
  const int32_t count = maxBoardSize * maxBoardSize;
  boardPool.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Element* e = Instantiate(boardTileTemplate, *boardGrid, "BT");
    e->rt.localScale = {1, 1};
    if (BoardTile* t = e->get<BoardTile>()) boardPool.push_back(t);
  }
  InitializeBlockMap();
  for (int32_t i = 0; i < playerLetterCount_; ++i) {
    Element* e = Instantiate(playerTileTemplate, *panelBase, "PT" + std::to_string(i));
    e->rt.localScale = {1, 1};
    if (PlayerTile* t = e->get<PlayerTile>()) {
      t->index = i;
      playerLetters.push_back(t);
    }
  }
}

void PanelHandlerBoard::InitializeNewBoard() {
  DataBoard* board = Board();
  if (!board) return;
  // Tiles left on cells by the previous turn go back before the grid is rebuilt.
  for (PlayerTile* t : playerLetters) {
    t->InitializePosition();
  }
  board->ClearPlayingBoard();
  const int32_t n = size();
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < n; ++c) {
      const auto i = static_cast<size_t>(c + r * n);
      if (i >= boardPool.size()) continue;
      BoardTile* t = boardPool[i];
      t->element()->SetActive(true);
      SetActive(t->element()->find("PanelLastMovePoint"), false);
      t->element()->setName("BT_" + std::to_string(c) + "_" + std::to_string(r));
      t->Initialize(c, r);
      t->ResetColour();
    }
  }
  for (size_t i = static_cast<size_t>(n * n); i < boardPool.size(); ++i)
    boardPool[i]->element()->SetActive(false);
  SetColRowCount(n, n);
  SetLastMoveDefsAndLettersColours();
  InitializePlayerLetters();
  FillUpperPanel();
  UpdateRecycleCost();
  SetText(textPlayButton, Localization::PASS_TITLE());
}

void PanelHandlerBoard::SetColRowCount(int32_t col, int32_t row) {
  if (!boardGrid) return;
  if (DynamicGrid* g = boardGrid->get<DynamicGrid>()) {
    // The grid's rectangle may still follow a fitter that has not run this frame.
    if (auto* fit = boardGrid->get<AspectRatioFitter>(); fit && fit->enabled()) fit->SetLayout();
    g->SetColRowCount(col, row);
  }
}

void PanelHandlerBoard::SetLastMoveDefsAndLettersColours() {
  DataBoard* board = Board();
  if (!board || !board->lastMove.hasLastMove) return;
  int32_t maxX = -1;
  int32_t maxY = -1;
  for (const DataBoard::Letter& l : board->lastMove.letterList) {
    if (BoardTile* t = GetBoardTileAt(l.x, l.y)) t->SetColourLastPlayed();
    maxX = std::max(maxX, l.x);
    maxY = std::max(maxY, l.y);
  }
  if (board->lastMove.letterList.empty() || board->raund == 1) return;
  BoardTile* t = GetBoardTileAt(maxX, maxY);
  if (!t) return;
  Element* badge = t->element()->find("PanelLastMovePoint");
  if (!badge) return;
  badge->SetActive(true);
  if (Element* text = badge->find("TextLastMovePoint")) {
    if (Text* tx = text->get<Text>()) tx->text = std::to_string(board->lastMove.point);
  }
}

void PanelHandlerBoard::FillUpperPanel() {
  EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  GlobalData* g = Global();
  DataBoard* board = Board();
  if (!g || !board) return;
  const DataPlayer& me = *g->player;
  SetText(playerName, me.pn);
  LoadPhoto(imagePlayer, me.fbid.value_or(""), me.pid.value_or(""));
  if (board->isFirstBoard()) {
    SetActive(opponentName ? opponentName->element() : nullptr, false);
    SetActive(imageContainerOpponent, false);
    SetActive(middleScorePanel, false);
  } else {
    SetActive(opponentName ? opponentName->element() : nullptr, true);
    SetActive(imageContainerOpponent, true);
    SetActive(middleScorePanel, true);
    SetText(opponentName, board->opponent.pn);
    LoadPhoto(imageOpponent, board->opponent.fbid, board->opponent.pid);
    if (g->activeChallenge) {
      SetText(midScore, std::to_string(g->activeChallenge->player.stats.total.score) + " - " +
                            std::to_string(g->activeChallenge->opponent.stats.total.score));
    } else {
      SetText(midScore, "0 - 0");
    }
  }
  SetText(textBoardType, board->GetBoardTypeText());
  SetText(textRemainingRaund, Localization::REMAINING() + " " + std::to_string(board->remaining));
  SetText(textRaund, Localization::RAUND() + " " + std::to_string(board->raund));
  if (imageFlag) {
    auto f = flags.find(board->lang);
    if (f != flags.end()) imageFlag->setSprite(f->second);
  }
  if (board->isDuelBoard()) {
    if (imageInteraction) imageInteraction->color = ToColor(LVColor::defaultTheme.Lightest());
    SetActive(panelDuelBoardScoreContainer, true);
    SetActive(panelGameNameContainer, false);
    SetText(textDuelBoardScore,
            std::to_string(board->playerDuelBoardScore) + " - " + std::to_string(board->opponent.duelPoint));
  } else {
    if (imageInteraction) imageInteraction->color = ToColor(LVColor::defaultTheme.BackLight());
    SetActive(panelDuelBoardScoreContainer, false);
    SetActive(panelGameNameContainer, true);
  }
}

void PanelHandlerBoard::UpdateRecycleCost() {
  GlobalData* g = Global();
  const int32_t recycle = g ? g->player->recycle : 0;
  SetText(textRecycleCount, std::to_string(recycle));
  SetText(recycleTitle, Localization::CHANGE_LETTER_TITLE());
  SetText(recycleCost, std::to_string(Constants::CH_LTR + recycle * Constants::CH_LTR_INC));
}

void PanelHandlerBoard::ButtonZoom() {
  if (!boardGrid) return;
  auto* fit = boardGrid->get<AspectRatioFitter>();
  auto* pan = boardGridBase ? boardGridBase->get<ScrollRect>() : nullptr;
  if (!zoomedIn) {
    const Vec2 s = boardGrid->size();
    if (fit) fit->setEnabled(false);
    boardGrid->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Twice the size, centred on the frame, which clips it.
    boardGrid->setPivot({0.5f, 0.5f});
    boardGrid->rt.setOffsetMin({-s.x, -s.y});
    boardGrid->rt.setOffsetMax({s.x, s.y});
    zoomedIn = true;
    if (pan) pan->setEnabled(true);
  } else {
    if (pan) {
      pan->StopMovement();
      pan->setEnabled(false);
    }
    if (fit) fit->setEnabled(true);
    boardGrid->stretch();
    if (fit) fit->SetLayout();
    zoomedIn = false;
  }
  SetColRowCount(size(), size());
}

}  // namespace lv
