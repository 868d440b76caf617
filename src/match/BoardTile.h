// One cell of the board: its bonus picture and the letter the board already holds there.
// The screen makes 144 of these once and reuses them for every board.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"

namespace lv {

class PanelHandlerBoard;

class Image;
class Text;

class BoardTile : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
 public:
  int32_t col = -1;
  int32_t row = -1;
  PanelHandlerBoard* screen = nullptr;  // the board screen that made this tile (an ancestor)
  std::string letter;                   // the board's letter on this cell, empty for none

  Text* letterText = nullptr;
  Text* pointText = nullptr;
  Image* letterBack = nullptr;  // shown only under a board letter
  Image* bonus = nullptr;       // the cell's picture (on the tile's own element)

  // Shows cell (c, r) of the active board.
  void Initialize(int32_t c, int32_t r);
  void ResetColour();
  void SetColourLastPlayed();

  // Touch pressed: the definitions of the previous move, when this letter belongs to it.
  void PointerDown();
  // Tap: lays the selected rack tile on this cell.
  void PointerClick();

  void OnPointerDown(PointerEventData&) override { PointerDown(); }
  void OnPointerClick(PointerEventData&) override { PointerClick(); }

 protected:
  void Awake() override;
};

}  // namespace lv
