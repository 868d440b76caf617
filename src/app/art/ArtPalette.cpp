#include "app/art/ArtPalette.h"

namespace lv::art {

namespace {
using raster::Color;

// The theme's colours. Kept in one place so the art follows the theme.
struct ThemeColors {
  Color lightest, backLight, backDark, main, lettersOpponent, lettersPlayer, white;
};

ThemeColors ReadTheme() {
  return {Color::rgb(224, 247, 173), Color::rgb(133, 224, 200), Color::rgb(38, 83, 128), Color::rgb(242, 0, 97),
          Color::rgb(255, 220, 180), Color::rgb(255, 255, 180), Color::rgb(255, 255, 255)};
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
  p.ink = Color::hex(0x1C2A44);
  p.night = Color::hex(0x14304F);
  p.board = Color::hex(0x1B3D63);
  p.cell = Color::hex(0x2F5F8E);
  p.letter2 = Color::hex(0x3FC1E0);
  p.letter3 = Color::hex(0x2A7DE1);
  p.word2 = Color::hex(0xFF8A5B);
  p.word3 = t.main;
  p.gold = Color::hex(0xFFC83D);
  p.gem = Color::hex(0x3FD8F2);
  p.energy = Color::hex(0xFFD23F);
  p.danger = Color::hex(0xFF4D5E);
  p.success = Color::hex(0x3DD68C);
  return p;
}
}  // namespace

const ArtPalette& Palette() {
  static const ArtPalette palette = Build();
  return palette;
}

}  // namespace lv::art
