// The economy's pictures (shop packs, gift box), drawn at start-up into the sprite library.
#pragma once

namespace lv::art {

// Draws them at `pixelsPerUnit`; returns how many sprites it made.
int BuildEconomyArt(float pixelsPerUnit);

}  // namespace lv::art
