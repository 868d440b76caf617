// The board screen's display: the wide-screen layout, the pool of board tiles and the rack tiles,
// a board laid out with its bonus pictures and the previous move, the panel above the board,
// the letter-change cost and the zoom. The turn cycle is in PanelHandlerBoard.cpp.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "core/Localization.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "match/BoardTile.h"
#include "match/DataBoard.h"
#include "match/DynamicGrid.h"
#include "match/PanelHandlerBoard.h"
#include "match/PlayerTile.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lv {

using kit::SetText;

namespace {
// The position in this list is the index into block_2L, block_3L, block_2W and block_3W, so its
// order and length must stay in step with those five-element arrays.
constexpr std::array<const char*, 5> kLanguages{"az", "en", "fr", "it", "tr"};

Color ToColor(LVColor::Color32 c) { return Color{c.rf(), c.gf(), c.bf(), c.af()}; }

GlobalData* Global() { return GlobalData::Instance(); }

// The pointer is borrowed from GlobalData, which keeps ownership. It is null while there is no
// GlobalData or no board, and callers here return early on null.
DataBoard* Board() {
  GlobalData* g = Global();
  return g && g->board ? g->board.get() : nullptr;
}

void SetActive(Element* e, bool on) {
  if (e) e->SetActive(on);
}

// The remainder of the hash picks one of avatar_0 to avatar_9, so a player keeps the same picture
// while the program runs; different players may share one.
std::string AvatarFor(const std::string& pid) {
  return "avatar_" + std::to_string(std::hash<std::string>{}(pid) % 10);
}
}  // namespace

void PanelHandlerBoard::LoadPhoto(Image* target, const std::string& fbid, const std::string& pid) {
  if (!target) return;
  // An installed hook takes over completely: neither the sprite nor the colour is touched here
  // afterwards.
  if (hooks().loadPlayerPhoto) {
    hooks().loadPlayerPhoto(target, fbid, pid);
    return;
  }
  target->setSprite(AvatarFor(pid));
  target->color = Color::White();
}

// Applies only when height / width is below 1.5: 768 x 1024 gives about 1.33 and is adjusted, 1080
// x 1920 gives about 1.78 and is left alone. The casts matter, since integer division would turn
// 1.33 into 1; the test on w comes first to avoid dividing by zero.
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
    // Matches the height of 120 given to panelTop above, so change the two together. Only y is
    // replaced; the right-hand offset stays as the layout set it.
    m.y = -120;
    boardGridBase->rt.setOffsetMax(m);
  }
}

// Sprite names already set by the layout are kept, and only empty entries get a default such as
// "block_2L_az". BonusSprite finds no letter or word bonus until this has run, which CreateTiles
// takes care of.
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

// The sign selects letter (positive) or word (negative) bonuses and the magnitude the multiplier:
// -3 with "fr" gives key "W3" and, by default, "block_3W_fr". The value 1 gives block_1 whatever
// the language; other values and unknown languages give "".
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

// Runs once. The flag is set only after the grid, base panel and both templates are found, so a
// call made too early can be repeated. With the default sizes it creates 144 board tiles and 7
// rack tiles, which later turns reuse. InitializeNewBoard needs this pool to show any cells.
void PanelHandlerBoard::CreateTiles() {
  if (tilesCreated_ || !boardGrid || !boardTileTemplate || !playerTileTemplate || !panelBase) return;
  tilesCreated_ = true;
  const int32_t count = maxBoardSize * maxBoardSize;
  boardPool.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Element* e = Instantiate(boardTileTemplate, *boardGrid, "BT");
    e->rt.localScale = {1, 1};
    // An instance without a BoardTile is not added, so the pool may be shorter than count;
    // InitializeNewBoard therefore checks its size.
    if (BoardTile* t = e->get<BoardTile>()) {
      t->screen = this;
      boardPool.push_back(t);
    }
  }
  InitializeBlockMap();
  for (int32_t i = 0; i < playerLetterCount_; ++i) {
    Element* e = Instantiate(playerTileTemplate, *panelBase, "PT" + std::to_string(i));
    e->rt.localScale = {1, 1};
    if (PlayerTile* t = e->get<PlayerTile>()) {
      t->screen = this;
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
      // Cells are numbered row by row with the current side n, not maxBoardSize: on a 9 x 9 board,
      // column 3 of row 2 is tile 21. The same pooled tile can thus stand for another cell when
      // the board size changes.
      const auto i = static_cast<size_t>(c + r * n);
      if (i >= boardPool.size()) continue;
      BoardTile* t = boardPool[i];
      t->element()->SetActive(true);
      // Pooled tiles may still show the score badge of an earlier turn, so each is hidden here
      // before SetLastMoveDefsAndLettersColours shows the current one.
      SetActive(t->element()->find("PanelLastMovePoint"), false);
      t->element()->setName("BT_" + std::to_string(c) + "_" + std::to_string(r));
      t->Initialize(c, r);
      t->ResetColour();
    }
  }
  // A 9 x 9 board uses 81 of 144 tiles; the other 63 are hidden.
  for (size_t i = static_cast<size_t>(n * n); i < boardPool.size(); ++i)
    boardPool[i]->element()->SetActive(false);
  SetColRowCount(n, n);
  // Must follow the loop above, whose ResetColour and badge hiding would otherwise undo the
  // marking.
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

// Colours the letters of the previous move and puts its points on the cell at the largest x and
// largest y. For letters at (3,5), (4,5) and (5,5) that is (5,5), the end of the word, whichever
// order the list has.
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
  // In round 1 the letters are still coloured by the loop above, but no points are shown.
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
  // Sent before the checks below, so listeners are told even when there is no board to show.
  EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  GlobalData* g = Global();
  DataBoard* board = Board();
  if (!g || !board) return;
  const DataPlayer& me = *g->player;
  SetText(playerName, me.pn);
  LoadPhoto(imagePlayer, me.fbid.value_or(""), me.pid.value_or(""));
  // A first board hides the opponent's name, picture and the middle score. The other branch
  // switches them on again explicitly, because the same elements serve later boards.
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
    // A language without an entry leaves the current flag picture in place.
    auto f = flags.find(board->lang);
    if (f != flags.end()) imageFlag->setSprite(f->second);
  }
  // Both branches set both containers, so exactly one of the two is shown whichever kind of board
  // came before.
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

// The price grows linearly with the player's recycle count: at 0 it is CH_LTR, at 3 it is CH_LTR +
// 3 * CH_LTR_INC. Without GlobalData the count is taken as 0.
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
    // Read before the fitter, anchors and pivot change, as this fitted size is the basis for the
    // doubling.
    const Vec2 s = boardGrid->size();
    // Left enabled, the fitter could put its own size back over the zoomed one. SetColRowCount
    // also skips a disabled fitter, which keeps the enlarged rectangle intact.
    if (fit) fit->setEnabled(false);
    boardGrid->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Twice the size, centred on the frame, which clips it.
    boardGrid->setPivot({0.5f, 0.5f});
    // With both anchors at the centre, the offsets are distances from it: a 300 x 300 grid runs
    // from -300 to 300, making it 600 x 600.
    boardGrid->rt.setOffsetMin({-s.x, -s.y});
    boardGrid->rt.setOffsetMax({s.x, s.y});
    zoomedIn = true;
    if (pan) pan->setEnabled(true);
  } else {
    if (pan) {
      // Ends any remaining glide before panning is switched off, so the grid is not still moving
      // when it returns to its frame.
      pan->StopMovement();
      pan->setEnabled(false);
    }
    if (fit) fit->setEnabled(true);
    boardGrid->stretch();
    // Fits the stretched rectangle at once, so that the cell layout below works from the final
    // size.
    if (fit) fit->SetLayout();
    zoomedIn = false;
  }
  // The grid's rectangle has changed in either direction, so the cells are laid out again with the
  // same number of columns and rows.
  SetColRowCount(size(), size());
}

}  // namespace lv
