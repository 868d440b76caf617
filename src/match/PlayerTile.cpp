/*
 * Moves a rack tile between its slot, the finger and the board, and keeps the board's letter grid
 * in step with where the tile lies. A tap only toggles the shared selection; a drag lifts the tile
 * onto the screen's base panel, and the drop picks a target from what lies under the finger. A
 * laid tile is recorded twice, as placedCol and placedRow here and as a letter in the grid, so
 * code that changes one must see to the other.
 */
#include "match/PlayerTile.h"

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "data/DataPlayer.h"
#include "match/BoardTile.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
// Shared by all tiles and not owning; OnDestroy clears it so that no destroyed tile stays
// selected.
PlayerTile* gSelected = nullptr;

Color ToColor(LVColor::Color32 c) { return Color{c.rf(), c.gf(), c.bf(), c.af()}; }

DataBoard* Board() {
  GlobalData* g = GlobalData::Instance();
  return g && g->board ? g->board.get() : nullptr;
}

// Points into the board's own grid, column first, so a write through it changes the board. It is
// null without a board, outside it, or where the grid has fewer cells than the board's bounds
// allow.
std::string* Cell(int32_t c, int32_t r) {
  DataBoard* board = Board();
  if (!board || !board->inside(c, r)) return nullptr;
  const auto uc = static_cast<size_t>(c);
  const auto ur = static_cast<size_t>(r);
  if (uc >= board->letters.size() || ur >= board->letters[uc].size()) return nullptr;
  return &board->letters[uc][ur];
}

void Log(const std::string& line) { log::Debug("{}", line); }
}  // namespace

PlayerTile* PlayerTile::selectedTile() { return gSelected; }
void PlayerTile::Deselect() { gSelected = nullptr; }

void PlayerTile::Awake() { element()->tag = "PlayerTile"; }

void PlayerTile::OnDestroy() {
  if (gSelected == this) gSelected = nullptr;
}

// An index outside the player's letters is still stored as the slot but leaves the tile blank; a
// letter without known points gets an empty point text.
void PlayerTile::SetLetter(int32_t idx) {
  index = idx;
  letter.clear();
  GlobalData* g = GlobalData::Instance();
  if (g && g->player && idx >= 0 && static_cast<size_t>(idx) < g->player->letters.size()) {
    letter = g->player->letters[static_cast<size_t>(idx)];
  }
  if (letterText) letterText->text = letter;
  if (pointText) {
    pointText->text.clear();
    DataBoard* board = Board();
    if (board && !letter.empty()) {
      if (auto p = Constants::LetterPoint(board->lang, letter)) pointText->text = std::to_string(*p);
    }
  }
}

void PlayerTile::PutOnSlot() {
  if (!screen || !screen->letterPlaces) return;
  Element* slot = screen->letterPlaces->child(static_cast<size_t>(index));
  if (!slot) slot = screen->letterPlaces;
  Element* e = element();
  // A drag or a cell may have left other anchors, size or scale, so each is set again for the
  // slot.
  e->SetParent(slot, false);
  e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setPivot({0.5f, 0.5f}).setAnchoredPosition({0, 0});
  e->setSizeDelta({kSlotSize, kSlotSize});
  e->rt.localScale = {1, 1};
  e->rt.localRotation = 0;
}

void PlayerTile::PutOnCell(int32_t c, int32_t r) {
  BoardTile* cell = screen ? screen->GetBoardTileAt(c, r) : nullptr;
  if (!cell) return;
  Element* e = element();
  e->SetParent(cell->element(), false);
  // Stretched over the cell, so it keeps the cell's size when the board zooms.
  e->setPivot({0.5f, 0.5f});
  e->stretch();
  e->rt.localScale = {1, 1};
  e->rt.localRotation = 0;
  placedCol = c;
  placedRow = r;
}

void PlayerTile::ShowMovePoint(bool show) {
  if (panelMovePoint) panelMovePoint->SetActive(show);
}

void PlayerTile::InitializePosition() {
  PutOnSlot();
  ShowMovePoint(false);
  placedCol = -1;
  placedRow = -1;
}

// Unlike InitializePosition, this also empties the grid cell the tile was laid on, which must
// happen while placedCol and placedRow still name it. A second call finds the tile not placed and
// only settles it on its slot again.
void PlayerTile::ResetPosition() {
  PutOnSlot();
  if (isPlaced()) {
    if (std::string* cell = Cell(placedCol, placedRow)) {
      if (!cell->empty()) cell->clear();
    } else {
      Log("ResetPosition: no cell [" + std::to_string(placedCol) + "," + std::to_string(placedRow) + "]");
    }
    ShowMovePoint(false);
    placedCol = -1;
    placedRow = -1;
  }
  SetColourPlayer();
  if (gSelected) gSelected = nullptr;
}

void PlayerTile::SetColourPlayer() {
  if (background) background->color = ToColor(LVColor::defaultTheme.LettersPlayer());
}

void PlayerTile::SetColourSelected() {
  if (background) background->color = ToColor(LVColor::defaultTheme.Main());
}

void PlayerTile::Select() { gSelected = this; }

void PlayerTile::OnPointerClick() {
  if (gSelected == this) {
    gSelected = nullptr;
    SetColourPlayer();
    return;
  }
  if (gSelected) gSelected->SetColourPlayer();
  Select();
  SetColourSelected();
}

void PlayerTile::OnDragStart(Vec2 canvasPoint) {
  // A tile selected by a tap before keeps no highlight once another one is picked up.
  if (gSelected && gSelected != this) gSelected->SetColourPlayer();
  Select();
  Element* e = element();
  // Read before the parent changes, because a tile stretched over a cell takes its size from that
  // cell.
  const Vec2 shown = e->size();
  if (screen && screen->panelBase) {
    e->SetParent(screen->panelBase, false);
    e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setPivot({0.5f, 0.5f});
    e->setSizeDelta(shown);
    e->SetAsLastSibling();
    screen->RotateRecycleIcon();
  }
  e->setPosition(canvasPoint);
}

void PlayerTile::OnDragMove(Vec2 canvasPoint) { element()->setPosition(canvasPoint); }

// The first hit that counts decides, and its branch ends the loop. Until then placedCol and
// placedRow still hold the cell the drag began on, which tells a move on the board from a tile off
// the rack.
void PlayerTile::OnDragEnd(Vec2 screenPoint) {
  Log("OnDragEnd");
  std::vector<Element*> hits;
  if (Engine* engine = Engine::current()) hits = engine->events().RaycastAll(screenPoint);
  bool stays = false;  // laid on a cell: not returned to the rack
  const bool wasPlaced = isPlaced();
  for (Element* hit : hits) {
    Log("hit: " + hit->name());
    if (hit->name() == "PanelBottom" || hit->name() == "PanelLetterPlaces") {
      ResetPosition();
      break;
    }
    if (hit->tag == "PlayerTile") {
      PlayerTile* other = hit->get<PlayerTile>();
      if (!other || other == this) continue;
      Log("hit PlayerTile");
      if (!other->isPlaced()) {
        ResetPosition();
        break;
      }
      // Saved first, because moving the other tile overwrites its position. Say A is dragged from
      // (3,4) onto B at (5,6): B is written to (3,4) and laid there, then A goes to (5,6). If A
      // came from the rack, B's reset empties (5,6), so A's letter has to be written after it.
      const int32_t oc = other->placedCol;
      const int32_t orow = other->placedRow;
      if (!isPlaced()) {
        other->ResetPosition();
      } else {
        if (std::string* mine = Cell(placedCol, placedRow)) *mine = other->letter;
        other->PutOnCell(placedCol, placedRow);
      }
      if (std::string* theirs = Cell(oc, orow)) *theirs = letter;
      PutOnCell(oc, orow);
      PanelHandlerBoard::PlaySound(PanelHandlerBoard::Sound::LetterPlaced);
      stays = true;
      break;
    }
    if (hit->tag == "BoardTile") {
      Log("hit BoardTile");
      if (BoardTile* cell = hit->get<BoardTile>()) {
        // This call settles the tile itself, on the new cell or, if that is occupied, on its old
        // cell or the rack. That is why stays is set without asking for the outcome.
        HitToBoardTile(cell);
        stays = true;
        break;
      }
      continue;
    }
    if (hit->tag == "TrashBin") {
      Log("hit TrashBin");
      // Runs before the reset, while the tile still knows the cell it was laid on.
      LetterMovedToRecycle();
      ResetPosition();
      break;
    }
  }
  if (!stays) ResetPosition();
  if (wasPlaced && !isPlaced()) PanelHandlerBoard::PlaySound(PanelHandlerBoard::Sound::LetterTaken);
  // Every drop ends the selection the drag made.
  if (gSelected == this) {
    gSelected = nullptr;
    SetColourPlayer();
  }
  if (screen) screen->UpdatePlayedStatus();
}

void PlayerTile::HitToBoardTile(BoardTile* hit) {
  Log("put BoardTile");
  if (!hit) return;
  std::string* cell = Cell(hit->col, hit->row);
  // The tile's own cell still holds its letter, so a drop back onto it counts as occupied and
  // takes the last branch, which lays the tile there again.
  if (cell && cell->empty()) {
    // PutOnCell overwrites the position, so the old cell is kept here to be emptied afterwards; -1
    // means the tile came from the rack.
    const int32_t oldCol = placedCol;
    const int32_t oldRow = placedRow;
    PutOnCell(hit->col, hit->row);
    Log("[" + std::to_string(hit->col) + "," + std::to_string(hit->row) + "] Older value: " + *cell +
        "  -> NV: " + letter);
    *cell = letter;
    if (oldCol != -1) {
      if (std::string* old = Cell(oldCol, oldRow); old && !old->empty()) old->clear();
    }
    placedCol = hit->col;
    placedRow = hit->row;
    SetColourPlayer();
    gSelected = nullptr;
    PanelHandlerBoard::PlaySound(PanelHandlerBoard::Sound::LetterPlaced);
  } else if (!isPlaced()) {
    InitializePosition();
  } else {
    PutOnCell(placedCol, placedRow);
  }
  if (screen) screen->UpdatePlayedStatus();
}

void PlayerTile::LetterMovedToRecycle() {
  auto& hooks = PanelHandlerBoard::hooks();
  if (hooks.letterMovedToRecycle) {
    hooks.letterMovedToRecycle(*this);
  } else {
    Log("letter change offered for slot " + std::to_string(index));
  }
}

void PlayerTile::ChangePlayerLetter(int32_t idx) {
  auto& hooks = PanelHandlerBoard::hooks();
  if (hooks.changePlayerLetter) hooks.changePlayerLetter(*this, idx);
}

}  // namespace lv
