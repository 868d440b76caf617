#include "app/art/SpriteFactory.h"

#include <algorithm>
#include <vector>

#include "app/art/ArtPen.h"
#include "app/art/EconomyArt.h"
#include "platform/render/Sprite.h"

namespace lv::art {

int BuildArt(float pixelsPerUnit) {
  Factory f{std::clamp(pixelsPerUnit, 0.5f, 4.f)};
  AddTileArt(f);
  AddFlagArt(f);
  AddAvatarArt(f);
  AddIconArt(f);
  AddPanelArt(f);
  f.made += BuildEconomyArt(f.s);
  return f.made;
}

bool WriteContactSheet(const std::string& pngPath) {
  std::vector<SpritePtr> all;
  SpriteLibrary::Instance().ForEach([&](const SpritePtr& s) { all.push_back(s); });
  if (all.empty()) return false;
  const int cols = 10, cellPx = 140;
  const int rows = static_cast<int>((all.size() + cols - 1) / cols);
  Raster sheet(cols * cellPx, rows * cellPx);
  sheet.clear(Color::hex(0x6D7F95));
  for (size_t i = 0; i < all.size(); ++i) {
    SDL_Surface* src = all[i]->surface();
    if (!src) continue;
    const float k = std::min(1.f, std::min(128.f / src->w, 128.f / src->h));
    const int w = std::max(1, static_cast<int>(src->w * k)), h = std::max(1, static_cast<int>(src->h * k));
    const int ox = static_cast<int>(i % cols) * cellPx + (cellPx - w) / 2;
    const int oy = static_cast<int>(i / cols) * cellPx + (cellPx - h) / 2;
    Raster cell(w, h);
    SDL_LockSurface(src);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(src->w - 1, static_cast<int>(x / k)),
                  sy = std::min(src->h - 1, static_cast<int>(y / k));
        const Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                          sy * src->pitch + sx * 4);
        const Color c = Color::rgb((v >> 16) & 255, (v >> 8) & 255, v & 255, (v >> 24) & 255);
        cell.fill(raster::roundedRect(x, y, 1, 1, 0), c);
      }
    SDL_UnlockSurface(src);
    sheet.draw(cell, ox, oy);
  }
  return sheet.savePng(pngPath);
}

}  // namespace lv::art
