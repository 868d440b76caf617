// The colours of the generated art. The theme colours come from the client's palette; the rest
// (board, bonus cells, gold, gems) are the art's own.
#pragma once

#include "platform/render/Raster.h"

namespace lv::art {

struct ArtPalette {
  // Theme colours.
  raster::Color lightest, backLight, backDark, main, lettersOpponent, lettersPlayer, white;
  // The interface's grounds (LVColor::Ui), so that the texts written on them stay readable.
  raster::Color card, cardFoot, secondary, buttonLight, buttonGold;
  raster::Color night;  // deepest background
  raster::Color danger;
  // Art-only colours.
  raster::Color ink;    // letters on tiles
  raster::Color board;  // board frame
  raster::Color cell;   // plain cell
  raster::Color letter2, letter3, word2, word3;
  raster::Color gold, gem, energy, success;
};

// The palette, read once from the theme.
const ArtPalette& Palette();

}  // namespace lv::art
