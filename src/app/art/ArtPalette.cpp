#include "app/art/ArtPalette.h"

#include "core/LVColor.h"

namespace lv::art {

namespace {
using raster::Color;

// The theme's colours. Kept in one place so the art follows the theme.
struct ThemeColors {
  Color lightest, backLight, backDark, main, lettersOpponent, lettersPlayer, white;
};

Color From(LVColor::Color32 c) { return Color::rgb(c.r, c.g, c.b, c.a); }

ThemeColors ReadTheme() {
  const LVColor::Theme& t = LVColor::defaultTheme;
  return {From(t.Lightest()),        From(t.BackLight()),     From(t.BackDark()),  From(t.Main()),
          From(t.LettersOpponent()), From(t.LettersPlayer()), From(LVColor::White)};
}

ArtPalette Build() {
  const ThemeColors t = ReadTheme();
  ArtPalette p;
  p.lightest = t.lightest;
  p.backLight = t.backLight;
  p.backDark = t.backDark;
  p.main = t.main;
  p.lettersOpponent = t.lettersOpponent;
  p.lettersPlayer = t.lettersPlayer;
  p.white = t.white;
  using Ui = LVColor::Ui;
  p.card = From(Ui::Card);
  p.cardFoot = From(Ui::CardFoot);
  p.secondary = From(Ui::ButtonSecondary);
  p.buttonLight = From(Ui::ButtonLight);
  p.buttonGold = From(Ui::ButtonGold);
  p.night = From(Ui::Night);
  p.danger = From(Ui::Danger);
  p.ink = Color::hex(0x1C2A44);
  p.board = Color::hex(0x1B3D63);
  p.cell = Color::hex(0x2F5F8E);
  p.letter2 = Color::hex(0x3FC1E0);
  p.letter3 = Color::hex(0x2A7DE1);
  p.word2 = Color::hex(0xFF8A5B);
  p.word3 = t.main;
  p.gold = Color::hex(0xFFC83D);
  p.gem = Color::hex(0x3FD8F2);
  p.energy = Color::hex(0xFFD23F);
  p.success = Color::hex(0x3DD68C);
  return p;
}
}  // namespace

const ArtPalette& Palette() {
  static const ArtPalette palette = Build();
  return palette;
}

}  // namespace lv::art
