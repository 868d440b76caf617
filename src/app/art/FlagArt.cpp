// Flag art: a round badge per board language.
#include "app/art/ArtPen.h"

namespace lv::art {

namespace {

// ---- flags (round badges) ---------------------------------------------------------------------

void FlagBadge(Pen& p, float size, const std::function<void(Pen&, const Shape&)>& paintInside) {
  // For size 48, the centre is 24 and the radius 21.12. The white rim adds 1.68, which leaves 1.2
  // units to the canvas edge.
  const float c = size / 2, R = size * 0.44f;
  p.shadow(p.circ(c, c + size * 0.02f, R), 0, size * 0.03f, size * 0.04f, Black(0.4f));
  p.fill(p.circ(c, c, R + size * 0.035f), Color::hex(0xFFFFFF));
  const Shape clip = p.circ(c, c, R);
  // Runs between the rim and the gloss. The painter receives the circle only as a shape, so it
  // must intersect with it whatever could stick out.
  paintInside(p, clip);
  p.fill(raster::intersect(clip, p.circ(c, c - R * 0.55f, R * 1.0f)),
         p.vert(c - R, White(0.32f), c, White(0)));
}

// The crescent is a circle minus a smaller one shifted right. At size 48 their right edges are at
// 30.72 and 31.2, so the cut passes the outer edge and opens the crescent on that side.
void FlagTr(Pen& p, const Shape& clip, float size) {
  const float c = size / 2;
  p.fill(clip, Color::hex(0xE30A17));
  const Shape moon =
      raster::subtract(p.circ(c - size * 0.06f, c, size * 0.2f), p.circ(c - size * 0.01f, c, size * 0.16f));
  p.fill(Clip(moon, clip), Color::hex(0xFFFFFF));
  // The star's rotation is in radians, whereas Pen's `arc` and `rotated` take degrees.
  p.fill(p.star(c + size * 0.17f, c, size * 0.095f, size * 0.038f, 5, kPi / 2), Color::hex(0xFFFFFF));
}

// Order matters: the diagonals go first, white under red, then the upright cross covers them where
// they meet.
void FlagEn(Pen& p, const Shape& clip, float size) {
  const float S = size;
  p.fill(clip, Color::hex(0x012169));
  const Color white = Color::hex(0xFFFFFF), red = Color::hex(0xC8102E);
  p.fill(Clip(p.cap(0, 0, S, S, S * 0.2f), clip), white);
  p.fill(Clip(p.cap(S, 0, 0, S, S * 0.2f), clip), white);
  p.fill(Clip(p.cap(0, 0, S, S, S * 0.07f), clip), red);
  p.fill(Clip(p.cap(S, 0, 0, S, S * 0.07f), clip), red);
  p.fill(Clip(p.rr(0, S * 0.39f, S, S * 0.22f, 0), clip), white);
  p.fill(Clip(p.rr(S * 0.39f, 0, S * 0.22f, S, 0), clip), white);
  // Narrower than the white bar beneath by 5% of the size on either side, which leaves a white
  // border of 2.4 units at 48.
  p.fill(Clip(p.rr(0, S * 0.44f, S, S * 0.12f, 0), clip), red);
  p.fill(Clip(p.rr(S * 0.44f, 0, S * 0.12f, S, 0), clip), red);
}

// Takes the colours from left to right.
void FlagTricolour(Pen& p, const Shape& clip, float size, unsigned a, unsigned b, unsigned c) {
  const float S = size;
  // The extra half unit runs under the next band, so no seam shows between the two soft edges.
  p.fill(Clip(p.rr(0, 0, S / 3 + 0.5f, S, 0), clip), Color::hex(a));
  p.fill(Clip(p.rr(S / 3, 0, S / 3 + 0.5f, S, 0), clip), Color::hex(b));
  p.fill(Clip(p.rr(2 * S / 3, 0, S / 3, S, 0), clip), Color::hex(c));
}

void FlagAz(Pen& p, const Shape& clip, float size) {
  const float S = size, c = size / 2;
  p.fill(Clip(p.rr(0, 0, S, S / 3 + 0.5f, 0), clip), Color::hex(0x00B5E2));
  p.fill(Clip(p.rr(0, S / 3, S, S / 3 + 0.5f, 0), clip), Color::hex(0xEF3340));
  p.fill(Clip(p.rr(0, 2 * S / 3, S, S / 3, 0), clip), Color::hex(0x509E2F));
  const Shape moon =
      raster::subtract(p.circ(c - S * 0.03f, c, S * 0.12f), p.circ(c + S * 0.005f, c, S * 0.098f));
  // Needs no clipping: the moon lies well inside the badge and within the middle band, y 16 to 32.
  p.fill(moon, Color::hex(0xFFFFFF));
  p.fill(p.star(c + S * 0.11f, c, S * 0.06f, S * 0.03f, 8, kPi / 8), Color::hex(0xFFFFFF));
}

}  // namespace

// The 48 in each entry is the canvas, the badge and the painter's size at once; change them
// together.
void AddFlagArt(Factory& f) {
  // Flags.
  f.add("flag_tr", 48, 48,
        [](Pen& p) { FlagBadge(p, 48, [](Pen& q, const Shape& c) { FlagTr(q, c, 48); }); });
  f.add("flag_en", 48, 48,
        [](Pen& p) { FlagBadge(p, 48, [](Pen& q, const Shape& c) { FlagEn(q, c, 48); }); });
  f.add("flag_fr", 48, 48, [](Pen& p) {
    FlagBadge(p, 48, [](Pen& q, const Shape& c) { FlagTricolour(q, c, 48, 0x0055A4, 0xFFFFFF, 0xEF4135); });
  });
  f.add("flag_it", 48, 48, [](Pen& p) {
    FlagBadge(p, 48, [](Pen& q, const Shape& c) { FlagTricolour(q, c, 48, 0x009246, 0xFFFFFF, 0xCE2B37); });
  });
  f.add("flag_az", 48, 48,
        [](Pen& p) { FlagBadge(p, 48, [](Pen& q, const Shape& c) { FlagAz(q, c, 48); }); });
}

}  // namespace lv::art
