// Keyboard play on the board screen, next to touch play.
//
// A cell is chosen by a tap on an empty cell while no rack tile is selected, or with the arrow
// keys; a frame on the cell shows it, with an arrow for the direction of typing. Typing a letter
// of the rack lays a rack tile with that letter on the chosen cell (or, when that cell is
// taken, on the next free one in the direction) and moves on across or down; choosing the same
// cell again, or Tab, switches the direction. Backspace takes the last tile typed back to the
// rack, Enter sends like the send button, Escape returns every tile (and only when nothing lies
// on the board and no cell is chosen does it go on to be the back key), Space shuffles the
// tiles on the rack. Letters are matched as the board's language writes them in capitals
// ("i" is "İ" in Turkish, "I" in English).
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace lv {

class Element;
class PanelHandlerBoard;
class PlayerTile;
class Text;

class BoardKeyboard : public Behaviour {
 public:
  static BoardKeyboard* Instance();

  struct Hooks {
    // True while something covers the board (the score screen, a popup): keys are left alone.
    std::function<bool()> blocked;
  };
  static Hooks& hooks();

  PanelHandlerBoard* board = nullptr;  // the screen it plays on; set by whoever adds it

  // The chosen cell, -1 while none.
  int32_t cursorCol = -1;
  int32_t cursorRow = -1;
  bool vertical = false;

  bool hasCursor() const { return cursorCol >= 0 && cursorRow >= 0; }
  // Chooses cell (c, r); choosing the chosen cell again switches the direction.
  void ChooseCell(int32_t c, int32_t r);
  void ClearCursor();
  // Lays a rack tile with the letter `typed` (one character as typed); false when the rack has
  // no such tile on it or no free cell is left in the direction.
  bool TypeLetter(const std::string& typed);
  // Takes the last tile typed back to the rack; false when there is none.
  bool TakeBackLast();
  // Returns every placed tile; false when nothing was on the board and no cell was chosen (the
  // back key then does what it does elsewhere).
  bool ReturnAll();
  void MoveCursor(int32_t dc, int32_t dr);
  // Reorders the tiles that lie on the rack (not those on the board) among their places; the
  // slot of each tile, which a move names, stays its own. False when the rack holds fewer than
  // two different letters.
  bool Shuffle();
  // A new turn: no cell chosen, nothing typed, the rack in slot order again.
  void Reset();

  // The capital letter a typed character stands for in `lang` ("i" -> "İ" in "tr").
  static std::string Capital(const std::string& typed, const std::string& lang);

  // Only keys, which wake the frame loop, make it act.
  bool NeedsEveryFrame() const override { return false; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Typed {
    PlayerTile* tile;
    int32_t col, row;
  };
  void ShowCursor();
  int32_t boardSize() const;
  bool cellFree(int32_t c, int32_t r) const;

  std::vector<Typed> typed_;
  std::vector<std::pair<Vec2, Vec2>> slotAnchors_;  // the rack's places in slot order
  std::mt19937 rng_{std::random_device{}()};
  Element* cursor_ = nullptr;
  Text* arrow_ = nullptr;
  bool textInput_ = false;
  bool duplicate_ = false;
};

}  // namespace lv
