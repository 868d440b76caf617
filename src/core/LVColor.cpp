#include "core/LVColor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lv {

namespace {
double Linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double LVColor::RelativeLuminance(Color32 c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double LVColor::ContrastRatio(Color32 a, Color32 b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::span<const LVColor::TextPair> LVColor::TextPairs() {
  const DefaultTheme t;
  using U = Ui;
  // Large: the titles, button captions and tile letters (bold, 17 units and up at 480 wide).
  static const std::array<TextPair, 30> pairs{{
      {"text on a card", U::Ink, U::Card, false},
      {"text at a card's foot", U::Ink, U::CardFoot, false},
      {"text in a row", U::Ink, U::Row, false},
      {"secondary text on a card", U::SoftInk, U::Card, false},
      {"secondary text at a card's foot", U::SoftInk, U::CardFoot, false},
      {"secondary text in a row", U::SoftInk, U::Row, false},
      {"accent on a card", U::Accent, U::Card, false},
      {"accent in a row", U::Accent, U::Row, false},
      {"a field's placeholder", U::Placeholder, U::Card, false},
      {"a rack tile's letter", U::InkOnMain, t.LettersPlayer(), true},
      {"a rack tile's value", U::InkOnMain, t.LettersPlayer(), false},
      {"a board letter", U::Ink, U::Card, true},
      {"a board letter's value", U::Ink, U::Card, false},
      {"a letter of the last move", U::Ink, t.LettersOpponent(), true},
      {"a value of the last move", U::Ink, t.LettersOpponent(), false},
      {"the selected tile's letter", U::InkOnMain, t.Main(), true},
      {"the selected tile's value", U::InkOnMain, t.Main(), false},
      {"a primary button's caption", White, t.Main(), true},
      {"a secondary button's caption", White, U::ButtonSecondary, false},
      {"a dark button's caption", White, t.BackDark(), false},
      {"a light button's caption", U::Ink, U::ButtonLight, false},
      {"a price on a gold button", U::Ink, U::ButtonGold, false},
      {"a count badge", White, U::Danger, false},
      {"text on a night panel", White, U::Night, false},
      {"the result on the score card", U::Highlight, U::Night, false},
      {"a note on the score card", U::Mint, U::Night, false},
      {"the level badge", White, U::Accent, false},
      {"the top bar's figures", t.Lightest(), t.BackDark(), false},
      {"the board's banner on a duel board", t.BackDark(), t.Lightest(), true},
      {"the board's banner on a random board", t.BackDark(), t.BackLight(), true},
  }};
  return pairs;
}

}  // namespace lv
