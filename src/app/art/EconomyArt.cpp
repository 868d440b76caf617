// The economy's pictures: the three gold packs of the shop (a stack of coins, two stacks, a
// chest), the picture of a pack this client does not know, and the lobby's gift box with its lid.
#include "app/art/EconomyArt.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/art/ArtPalette.h"
#include "platform/render/Raster.h"
#include "platform/render/Sprite.h"

namespace lv::art {
namespace {

using raster::Color;
using raster::Paint;
using raster::Raster;
using raster::Shape;

// Shapes in layout units on a raster of `s` pixels per unit.
struct Units {
  // The shape helpers multiply by this themselves. Raster calls such as shadow take pixels, so
  // callers scale those offsets and blurs by hand.
  float s;
  Shape rr(float x, float y, float w, float h, float r) const {
    return raster::roundedRect(x * s, y * s, w * s, h * s, r * s);
  }
  Shape circ(float x, float y, float r) const { return raster::circle(x * s, y * s, r * s); }
  Shape ell(float x, float y, float rx, float ry) const {
    return raster::ellipse(x * s, y * s, rx * s, ry * s);
  }
  Shape star(float x, float y, float o, float i) const { return raster::star(x * s, y * s, o * s, i * s, 5); }
  Shape poly(std::vector<float> v) const {
    // `v` is a private copy, so scaling it in place leaves the caller's points alone.
    for (auto& c : v) c *= s;
    return raster::polygon(std::move(v));
  }
  Paint vert(float y0, const Color& a, float y1, const Color& b) const {
    return Paint::vertical(y0 * s, a, y1 * s, b);
  }
};

// Equal to the palette's gold but held separately: changing one does not change the other.
const Color kGold = Color::hex(0xFFC83D);
const Color kGoldDeep = Color::hex(0xC77800);

// A coin seen from above the table: a thick disc, its top face with a star.
void FlatCoin(Raster& r, const Units& u, float cx, float cy, float rx) {
  // The flattening that makes the disc look seen from above: a radius of 22 gives a height radius
  // of 9.24.
  const float ry = rx * 0.42f;
  // The same ellipse 3 units lower; the part left uncovered by the top face reads as the coin's
  // edge.
  r.fill(u.ell(cx, cy + 3, rx, ry), kGoldDeep);
  r.fill(u.ell(cx, cy, rx, ry), u.vert(cy - ry, kGold.shade(0.35f), cy + ry, kGold.shade(-0.1f)));
  r.fill(u.ell(cx, cy, rx * 0.72f, ry * 0.72f), kGold.shade(0.15f));
}

// Lays one shadow, then the coins from the bottom up, so that each covers the one beneath. Three
// coins with `bottom` 70 have centres at y 70, 64.5 and 59. A count of zero leaves just the
// shadow.
void Stack(Raster& r, const Units& u, float cx, float bottom, float rx, int coins) {
  r.shadow(u.ell(cx, bottom + 2, rx + 2, rx * 0.45f), 0, 1 * u.s, 3 * u.s, Color{0, 0, 0, 0.35f});
  for (int i = 0; i < coins; ++i) FlatCoin(r, u, cx, bottom - i * 5.5f, rx);
}

// A coin standing up, facing us.
void Coin(Raster& r, const Units& u, float cx, float cy, float rad) {
  r.shadow(u.circ(cx, cy + 1, rad), 0, 1 * u.s, 2 * u.s, Color{0, 0, 0, 0.35f});
  r.fill(u.circ(cx, cy, rad), u.vert(cy - rad, kGold.shade(0.2f), cy + rad, Color::hex(0xE08A00)));
  // The gradient runs the other way from the rim's, darker at the top, which makes the face look
  // sunken.
  r.fill(u.circ(cx, cy, rad * 0.78f), u.vert(cy - rad, Color::hex(0xFFB300), cy + rad, kGold.shade(0.35f)));
  r.fill(u.star(cx, cy + 0.5f, rad * 0.5f, rad * 0.22f), Color::hex(0xFFF3C4));
}

// The coins come first and the box after them, so they seem to stick out of it. The remainder of x
// varies the heights in the back row: x 34 gives y 37, x 48 gives 40 and x 62 gives 34.
void Chest(Raster& r, const Units& u) {
  const Color wood = Color::hex(0x8D5A3B);
  r.shadow(u.rr(22, 44, 76, 40, 6), 0, 2 * u.s, 4 * u.s, Color{0, 0, 0, 0.4f});
  // Coins heaped over the rim.
  for (float x : {34.f, 48.f, 62.f, 76.f, 86.f}) Coin(r, u, x, 40 - (static_cast<int>(x) % 3) * 3.f, 9);
  // The front row: each coin is centred between two of the back row, as 41 is between 34 and 48.
  for (float x : {41.f, 55.f, 69.f, 81.f}) Coin(r, u, x, 30 + (static_cast<int>(x) % 2) * 3.f, 9);
  // Hides the coins below y 44; the lowest of them reaches 49.
  r.fill(u.rr(22, 44, 76, 40, 6), u.vert(44, wood.shade(0.2f), 84, wood.shade(-0.25f)));
  r.fill(u.rr(22, 44, 76, 7, 3), kGold.shade(-0.1f));
  // The bands sit 8 units in from either end of the chest, which spans x 22 to 98.
  for (float x : {30.f, 82.f}) r.fill(u.rr(x, 44, 8, 40, 2), kGold.shade(-0.15f));
  r.fill(u.rr(54, 54, 12, 14, 3), kGold);
  r.fill(u.circ(60, 60, 2.2f), wood.shade(-0.5f));
}

void GiftBody(Raster& r, const Units& u) {
  const Color pink = Color::hex(0xF25F8B);
  r.shadow(u.rr(6, 4, 58, 50, 7), 0, 2 * u.s, 3 * u.s, Color{0, 0, 0, 0.4f});
  r.fill(u.rr(6, 4, 58, 50, 7), u.vert(4, pink.shade(0.15f), 54, pink.shade(-0.3f)));
  r.fill(u.rr(29, 4, 12, 50, 2), u.vert(4, kGold.shade(0.3f), 54, kGold.shade(-0.15f)));
  // A dark strip along the top edge, like the shade of a lid.
  r.fill(u.rr(6, 4, 58, 6, 3), Color{0, 0, 0, 0.18f});
}

// Centred on x 39 of its own 78-unit canvas, whereas the body is centred on 35 of 70. Anything
// that stacks the two sprites must align their centres, not their left edges.
void GiftLid(Raster& r, const Units& u) {
  const Color pink = Color::hex(0xF25F8B);
  // The bow: two loops and a knot above the lid.
  for (float dx : {-1.f, 1.f}) {
    r.fill(u.ell(39 + dx * 9, 8, 9, 6), kGold.shade(-0.1f));
    // A smaller, darker ellipse makes the loop look hollow.
    r.fill(u.ell(39 + dx * 9, 8, 5, 3), kGold.shade(-0.45f));
  }
  r.fill(u.circ(39, 9, 4), kGold.shade(0.2f));
  // The lid follows the bow and covers the loops' lowest unit, y 13 to 14.
  r.shadow(u.rr(3, 13, 72, 16, 5), 0, 1 * u.s, 2 * u.s, Color{0, 0, 0, 0.35f});
  r.fill(u.rr(3, 13, 72, 16, 5), u.vert(13, pink.shade(0.3f), 29, pink.shade(-0.1f)));
  r.fill(u.rr(33, 13, 12, 16, 2), u.vert(13, kGold.shade(0.35f), 29, kGold));
}

}  // namespace

int BuildEconomyArt(float pixelsPerUnit) {
  const Units u{pixelsPerUnit};
  int made = 0;
  // Rounds the size up so that a fractional pixel is not cut off: 58 units at 1.3 pixels per unit
  // is 75.4, so 76 pixels. `draw` runs before `add` returns, so the callers' captures by reference
  // stay valid.
  auto add = [&](const std::string& name, float w, float h, auto draw) {
    Raster r(static_cast<int>(std::ceil(w * u.s)), static_cast<int>(std::ceil(h * u.s)));
    draw(r);
    SpriteLibrary::Instance().Add(std::make_shared<Sprite>(name, r.toSurface(), u.s));
    ++made;
  };
  add("shop_gold_t1", 120, 90, [&](Raster& r) {
    Stack(r, u, 52, 70, 22, 3);
    Coin(r, u, 86, 58, 14);
  });
  add("shop_gold_t2", 120, 90, [&](Raster& r) {
    Stack(r, u, 40, 74, 20, 4);
    // The taller stack: its top coin is at y 43, against 57.5 for the left one.
    Stack(r, u, 78, 76, 20, 7);
    Coin(r, u, 58, 70, 12);
  });
  add("shop_gold_t3", 120, 90, [&](Raster& r) { Chest(r, u); });
  add("shop_empty", 120, 90, [&](Raster& r) {
    r.fill(u.rr(36, 17, 48, 56, 10), Color{0.55f, 0.6f, 0.68f, 0.5f});
    // The dot of an exclamation mark; the bar above it follows.
    r.fill(u.circ(60, 60, 4), Color::hex(0xFFFFFF));
    r.fill(u.rr(57, 30, 6, 20, 3), Color::hex(0xFFFFFF));
  });
  add("reward_box", 70, 58, [&](Raster& r) { GiftBody(r, u); });
  add("reward_lid", 78, 32, [&](Raster& r) { GiftLid(r, u); });
  return made;
}

}  // namespace lv::art
