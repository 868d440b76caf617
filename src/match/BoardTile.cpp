/*
 * Fills one board cell from the active board and answers a press or a tap on it. Initialize copies
 * picture, letter and points out of the global board, so it has to run again when that board is
 * replaced. A press and a tap take separate paths: the press reads the board's last move to show
 * its definitions, while the tap goes to the selected rack tile or, without one, to the cellTapped
 * hook.
 */
#include "match/BoardTile.h"

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "core/Localization.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PlayerTile.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
Color ToColor(LVColor::Color32 c) { return Color{c.rf(), c.gf(), c.bf(), c.af()}; }

DataBoard* Board() {
  GlobalData* g = GlobalData::Instance();
  return g && g->board ? g->board.get() : nullptr;
}
}  // namespace

void BoardTile::Awake() {
  element()->tag = "BoardTile";
  if (!bonus) bonus = get<Image>();
}

void BoardTile::Initialize(int32_t c, int32_t r) {
  col = c;
  row = r;
  DataBoard* board = Board();
  // Past this point the cell must exist on the board. Otherwise the new position is stored and the
  // letter and picture stay as they were.
  if (!board || !board->inside(c, r)) return;
  const auto uc = static_cast<size_t>(c);
  const auto ur = static_cast<size_t>(r);
  if (bonus && screen && uc < board->grid.size() && ur < board->grid[uc].size()) {
    const std::string sprite = screen->BonusSprite(board->grid[uc][ur], board->lang);
    // An empty name leaves the present picture in place.
    if (!sprite.empty()) bonus->setSprite(sprite);
  }
  letter = (uc < board->lettersBase.size() && ur < board->lettersBase[uc].size()) ? board->lettersBase[uc][ur]
                                                                                  : "";
  if (letterBack) letterBack->element()->SetActive(!letter.empty());
  if (letterText) letterText->text = letter;
  if (pointText) {
    pointText->text.clear();
    if (!letter.empty()) {
      // Points depend on the board's language; a letter without an entry there shows no number.
      if (auto p = Constants::LetterPoint(board->lang, letter)) pointText->text = std::to_string(*p);
    }
  }
}

void BoardTile::ResetColour() {
  if (letterBack) letterBack->color = ToColor(LVColor::White);
}

void BoardTile::SetColourLastPlayed() {
  if (letterBack) letterBack->color = ToColor(LVColor::defaultTheme.LettersOpponent());
}

void BoardTile::PointerDown() {
  DataBoard* board = Board();
  if (letter.empty() || !board || !board->IsLastMoveLetter(col, row)) return;
  auto& hooks = PanelHandlerBoard::hooks();
  if (hooks.showDefinitions) {
    hooks.showDefinitions(board->lastMove.definitionTitle, board->lastMove.definitions, Localization::OKAY());
  } else if (screen) {
    screen->ShowConfirm(board->lastMove.definitionTitle, board->lastMove.definitions, Localization::OKAY());
  }
}

void BoardTile::PointerClick() {
  // A selected tile goes first, even when this cell already holds a letter; nothing here tests for
  // that.
  if (PlayerTile* selected = PlayerTile::selectedTile()) {
    selected->HitToBoardTile(this);
  } else if (auto& tapped = PanelHandlerBoard::hooks().cellTapped) {
    tapped(col, row);
  }
}

}  // namespace lv
