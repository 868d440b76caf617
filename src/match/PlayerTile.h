// One of the player's seven rack tiles. It sits on its rack slot until it is laid on a cell,
// by dragging it there or by tapping it and then a cell; while it lies on a cell its letter is
// written into the board's playing grid, which is what the move check reads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"

namespace lv {

class BoardTile;
class PanelHandlerBoard;
class Image;
class Text;

class PlayerTile : public Behaviour,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  static constexpr float kSlotSize = 50;
  PanelHandlerBoard* screen = nullptr;  // the board screen that made this tile (an ancestor)

  // The tile selected by a tap or picked up by a drag; null for none.
  static PlayerTile* selectedTile();
  static bool isSelected() { return selectedTile() != nullptr; }
  static void Deselect();

  Text* letterText = nullptr;
  Text* pointText = nullptr;
  Image* background = nullptr;
  Element* panelMovePoint = nullptr;  // the move's points badge ("PanelMovePoint")
  Text* textMovePoint = nullptr;      // its text ("TextMovePoint")

  std::string letter;
  int32_t index = 0;  // rack slot, 0..6
  int32_t placedCol = -1;
  int32_t placedRow = -1;

  bool isPlaced() const { return placedCol != -1 && placedRow != -1; }

  void SetLetter(int32_t idx);
  void InitializePosition();
  void ResetPosition();
  void SetColourPlayer();
  void SetColourSelected();
  void HitToBoardTile(BoardTile* hit);
  void ShowMovePoint(bool show);

  // Touch handlers.
  void OnPointerClick();
  void OnDragStart(Vec2 canvasPoint);
  void OnDragMove(Vec2 canvasPoint);
  void OnDragEnd(Vec2 screenPoint);

  // Letter change (the letters helper owns the popup it opens).
  void LetterMovedToRecycle();
  void ChangePlayerLetter(int32_t idx);
  // Lays the tile on cell (c, r) as the child of its board tile, without touching the letters
  // of the board (used when a rack shift hands a cell from one tile to the next).
  void PutOnCell(int32_t c, int32_t r);

  void OnPointerClick(PointerEventData&) override { OnPointerClick(); }
  void OnBeginDrag(PointerEventData& e) override { OnDragStart(e.canvasPosition()); }
  void OnDrag(PointerEventData& e) override { OnDragMove(e.canvasPosition()); }
  void OnEndDrag(PointerEventData& e) override { OnDragEnd(e.position); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PutOnSlot();
  void Select();
};

}  // namespace lv
