#include "app/art/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/art/ArtPalette.h"
#include "app/art/EconomyArt.h"
#include "platform/render/Fonts.h"
#include "platform/render/Sprite.h"

namespace lv::art {

using raster::Color;
using raster::Paint;
using raster::Raster;
using raster::Shape;

namespace {

constexpr float kPi = 3.14159265358979f;

// Drawing in layout units on a raster of a given density.
struct Pen {
  Raster& r;
  float s;

  Shape rr(float x, float y, float w, float h, float rad) const {
    return raster::roundedRect(x * s, y * s, w * s, h * s, rad * s);
  }
  Shape circ(float x, float y, float rad) const { return raster::circle(x * s, y * s, rad * s); }
  Shape ell(float x, float y, float rx, float ry) const {
    return raster::ellipse(x * s, y * s, rx * s, ry * s);
  }
  Shape cap(float x0, float y0, float x1, float y1, float w) const {
    return raster::capsule(x0 * s, y0 * s, x1 * s, y1 * s, w * s);
  }
  Shape poly(std::vector<float> v) const {
    for (auto& c : v) c *= s;
    return raster::polygon(std::move(v));
  }
  Shape ring(float x, float y, float rad, float w) const {
    return raster::ring(x * s, y * s, rad * s, w * s);
  }
  Shape arc(float x, float y, float rad, float w, float a0, float a1) const {
    return raster::arc(x * s, y * s, rad * s, w * s, a0, a1);
  }
  Shape star(float x, float y, float o, float i, int n, float rot = 0) const {
    return raster::star(x * s, y * s, o * s, i * s, n, rot);
  }
  // Everything above the line y (units) — for clipping.
  Shape above(float y) const {
    const float py = y * s;
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    return {[py](float, float yy) { return yy - py; }, 0, 0, w, std::min(h, py)};
  }
  Shape below(float y) const {
    const float py = y * s;
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    return {[py](float, float yy) { return py - yy; }, 0, std::max(0.f, py), w, h};
  }
  // The shape turned by deg around (cx, cy) in units.
  Shape rotated(const Shape& sh, float cx, float cy, float deg) const {
    const float a = deg * kPi / 180, c = std::cos(a), sn = std::sin(a), px = cx * s, py = cy * s;
    auto f = sh.sdf;
    const float ext = std::max({std::fabs(sh.x0 - px), std::fabs(sh.x1 - px), std::fabs(sh.y0 - py),
                                std::fabs(sh.y1 - py)}) *
                      1.42f;
    return {[f, c, sn, px, py](float x, float y) {
              const float dx = x - px, dy = y - py;
              return f(px + dx * c + dy * sn, py - dx * sn + dy * c);
            },
            px - ext, py - ext, px + ext, py + ext};
  }
  Paint vert(float y0, const Color& a, float y1, const Color& b) const {
    return Paint::vertical(y0 * s, a, y1 * s, b);
  }
  Paint lin(float x0, float y0, const Color& a, float x1, float y1, const Color& b) const {
    return Paint::linear(x0 * s, y0 * s, a, x1 * s, y1 * s, b);
  }
  Paint rad(float x, float y, float radius, const Color& a, const Color& b) const {
    return Paint::radial(x * s, y * s, radius * s, a, b);
  }
  void fill(const Shape& sh, const Paint& p, float o = 1) { r.fill(sh, p, o); }
  void shadow(const Shape& sh, float dx, float dy, float blur, const Color& c) {
    r.shadow(sh, dx * s, dy * s, blur * s, c);
  }
  void stroke(const Shape& sh, float w, const Paint& p, float o = 1) { r.stroke(sh, w * s, p, o); }
  void text(FontStyle style, float size, const std::string& t, float cx, float cy, const Paint& p,
            float o = 1) {
    r.text(Fonts::Get(style, std::max(1, static_cast<int>(std::lround(size * s)))), t, cx * s, cy * s, p, o);
  }
  // Text with a soft dark drop below it, for labels on coloured ground.
  void label(FontStyle style, float size, const std::string& t, float cx, float cy, const Color& c,
             float drop = 1) {
    text(style, size, t, cx, cy + drop, Color{0, 0, 0, 0.28f});
    text(style, size, t, cx, cy, c);
  }
};

struct Factory {
  float s;
  int made = 0;

  void add(const std::string& name, float w, float h, const std::function<void(Pen&)>& draw, float border = 0,
           float borderV = -1) {
    Raster r(static_cast<int>(std::ceil(w * s)), static_cast<int>(std::ceil(h * s)));
    Pen pen{r, s};
    draw(pen);
    auto sprite = std::make_shared<Sprite>(name, r.toSurface(), s);
    if (border > 0) {
      const int b = static_cast<int>(std::lround(border * s));
      const int bv = borderV >= 0 ? static_cast<int>(std::lround(borderV * s)) : b;
      sprite->border = {b, bv, b, bv};
    }
    SpriteLibrary::Instance().Add(sprite);
    ++made;
  }
};

const ArtPalette& P() { return Palette(); }

Color Black(float a) { return {0, 0, 0, a}; }
Color White(float a) { return {1, 1, 1, a}; }

// ---- tiles and cells --------------------------------------------------------------------------

// A white, tintable tile with a lip and a soft shadow.
void DrawTile(Pen& p, float size, float radius, bool withShadow) {
  const float m = size * 0.06f, w = size - 2 * m, lip = size * 0.07f;
  if (withShadow) p.shadow(p.rr(m, m + lip, w, w - lip, radius), 0, size * 0.05f, size * 0.06f, Black(0.35f));
  p.fill(p.rr(m, m + lip, w, w - lip, radius), Color::hex(0xC9C2B0));
  p.fill(p.rr(m, m, w, w - lip, radius), p.vert(m, Color::hex(0xFFFFFF), m + w - lip, Color::hex(0xEDE8DC)));
  p.fill(p.rr(m + w * 0.08f, m + w * 0.05f, w * 0.84f, w * 0.36f, radius * 0.8f),
         p.vert(m, White(0.65f), m + w * 0.42f, White(0)));
}

void DrawCell(Pen& p, const Color& c, const std::string& label, float size) {
  const float m = size * 0.04f, w = size - 2 * m, rad = size * 0.16f;
  p.fill(p.rr(m, m + size * 0.03f, w, w - size * 0.03f, rad), c.shade(-0.35f));
  p.fill(p.rr(m, m, w, w - size * 0.04f, rad), p.vert(m, c.shade(0.18f), m + w, c.shade(-0.08f)));
  p.fill(p.rr(m + 1, m + 1, w - 2, w * 0.4f, rad * 0.8f), p.vert(m, White(0.28f), m + w * 0.45f, White(0)));
  if (!label.empty()) {
    const float fs = label.size() > 3 ? size * 0.36f : size * 0.42f;
    p.label(FontStyle::Bold, fs, label, size / 2, size / 2 - size * 0.02f, Color::hex(0xFFFFFF));
  }
}

// ---- flags (round badges) ---------------------------------------------------------------------

void FlagBadge(Pen& p, float size, const std::function<void(Pen&, const Shape&)>& paintInside) {
  const float c = size / 2, R = size * 0.44f;
  p.shadow(p.circ(c, c + size * 0.02f, R), 0, size * 0.03f, size * 0.04f, Black(0.4f));
  p.fill(p.circ(c, c, R + size * 0.035f), Color::hex(0xFFFFFF));
  const Shape clip = p.circ(c, c, R);
  paintInside(p, clip);
  p.fill(raster::intersect(clip, p.circ(c, c - R * 0.55f, R * 1.0f)),
         p.vert(c - R, White(0.32f), c, White(0)));
}

Shape Clip(const Shape& a, const Shape& clip) { return raster::intersect(a, clip); }

void FlagTr(Pen& p, const Shape& clip, float size) {
  const float c = size / 2;
  p.fill(clip, Color::hex(0xE30A17));
  const Shape moon =
      raster::subtract(p.circ(c - size * 0.06f, c, size * 0.2f), p.circ(c - size * 0.01f, c, size * 0.16f));
  p.fill(Clip(moon, clip), Color::hex(0xFFFFFF));
  p.fill(p.star(c + size * 0.17f, c, size * 0.095f, size * 0.038f, 5, kPi / 2), Color::hex(0xFFFFFF));
}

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
  p.fill(Clip(p.rr(0, S * 0.44f, S, S * 0.12f, 0), clip), red);
  p.fill(Clip(p.rr(S * 0.44f, 0, S * 0.12f, S, 0), clip), red);
}

void FlagTricolour(Pen& p, const Shape& clip, float size, unsigned a, unsigned b, unsigned c) {
  const float S = size;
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
  p.fill(moon, Color::hex(0xFFFFFF));
  p.fill(p.star(c + S * 0.11f, c, S * 0.06f, S * 0.03f, 8, kPi / 8), Color::hex(0xFFFFFF));
}

// ---- avatars ---------------------------------------------------------------------------------

struct AvatarLook {
  unsigned bg, shirt, skin, hair;
  int hairStyle;
  bool glasses;
};

void DrawAvatar(Pen& p, const AvatarLook& a) {
  const float S = 96, c = 48;
  const Shape clip = p.circ(c, c, 45);
  p.shadow(p.circ(c, c + 1.5f, 45), 0, 1.5f, 2.5f, Black(0.35f));
  const Color bg = Color::hex(a.bg);
  p.fill(clip, p.rad(c, c * 0.7f, 60, bg.shade(0.25f), bg.shade(-0.2f)));
  // Soft rays behind the figure.
  for (int i = 0; i < 6; ++i)
    p.fill(Clip(p.rotated(p.poly({c - 6, c, c + 6, c, c + 16, -20, c - 16, -20}), c, c, i * 60.f + 15), clip),
           White(0.06f));
  const Color skin = Color::hex(a.skin), hair = Color::hex(a.hair), shirt = Color::hex(a.shirt);
  if (a.hairStyle == 1 || a.hairStyle == 7)  // long hair falls behind the shoulders
    p.fill(Clip(p.ell(c, 54, 25, 30), clip), hair.shade(-0.1f));
  if (a.hairStyle == 7) p.fill(Clip(p.cap(c + 18, 40, c + 28, 72, 11), clip), hair.shade(-0.1f));
  // Shoulders and neck.
  p.fill(Clip(p.ell(c, S + 8, 36, 34), clip), p.vert(70, shirt.shade(0.15f), S, shirt.shade(-0.15f)));
  p.fill(Clip(p.rr(c - 7, 56, 14, 16, 5), clip), skin.shade(-0.15f));
  p.fill(Clip(raster::intersect(p.ell(c, S + 8, 36, 34), p.circ(c, 72, 10)), clip), skin.shade(-0.12f));
  // Head.
  p.fill(p.circ(c - 19.5f, 46, 4), skin.shade(-0.05f));
  p.fill(p.circ(c + 19.5f, 46, 4), skin.shade(-0.05f));
  p.fill(p.ell(c, 44, 19, 21), p.vert(24, skin.shade(0.08f), 64, skin.shade(-0.06f)));
  // Hair.
  const Shape cap = raster::intersect(p.ell(c, 41, 21, 22.5f), p.above(38));
  switch (a.hairStyle) {
    case 0:  // short
      p.fill(cap, hair);
      p.fill(p.ell(c - 8, 30, 12, 6), hair);
      break;
    case 1:  // long
      p.fill(cap, hair);
      p.fill(p.cap(c - 18, 36, c - 19, 60, 7), hair);
      p.fill(p.cap(c + 18, 36, c + 19, 60, 7), hair);
      break;
    case 2:  // bun
      p.fill(p.circ(c, 17, 9), hair);
      p.fill(cap, hair);
      break;
    case 3:  // spiky
      p.fill(raster::unite(cap, raster::intersect(p.star(c, 30, 20, 11, 9, 0.2f), p.above(33))), hair);
      break;
    case 4:  // bald with a beard
      p.fill(raster::intersect(p.ell(c, 46, 20, 22), p.below(48)), hair);
      p.fill(p.ell(c, 54, 7, 4), skin.shade(-0.05f));
      p.fill(raster::intersect(p.ell(c, 41, 21, 22.5f), p.above(30)), hair.withAlpha(0.35f));
      break;
    case 5:  // curly
      for (int i = 0; i < 9; ++i) {
        const float ang = kPi * (0.95f + i * 0.14f);
        p.fill(p.circ(c + 19 * std::cos(ang), 40 + 19 * std::sin(ang), 7.5f), hair);
      }
      p.fill(cap, hair);
      break;
    case 6:  // side part
      p.fill(cap, hair);
      p.fill(p.poly({c - 21, 40, c - 4, 24, c + 22, 30, c + 21, 38, c + 4, 32}), hair);
      break;
    case 7:  // ponytail
      p.fill(cap, hair);
      break;
    case 8: {  // beanie
      const Color hat = shirt.shade(0.3f);
      p.fill(raster::intersect(p.ell(c, 40, 22, 24), p.above(34)), hat);
      p.fill(p.rr(c - 22, 30, 44, 8, 4), hat.shade(-0.15f));
      p.fill(p.circ(c, 15, 5.5f), White(1));
      break;
    }
    default:  // mohawk
      p.fill(p.cap(c, 14, c, 34, 10), hair);
      p.fill(raster::intersect(cap, p.above(30)), hair.withAlpha(0.5f));
      break;
  }
  // Face.
  const Color ink = Color::hex(0x2B2233);
  p.fill(p.circ(c - 7, 46, 2.4f), ink);
  p.fill(p.circ(c + 7, 46, 2.4f), ink);
  p.fill(p.circ(c - 6.2f, 45.2f, 0.8f), White(0.9f));
  p.fill(p.circ(c + 7.8f, 45.2f, 0.8f), White(0.9f));
  p.fill(p.arc(c, 50, 7, 2.2f, 120, 240), ink);
  p.fill(p.circ(c - 12, 52, 3.5f), Color::hex(0xFF6F91, 70));
  p.fill(p.circ(c + 12, 52, 3.5f), Color::hex(0xFF6F91, 70));
  if (a.glasses) {
    p.fill(p.ring(c - 7, 46, 5, 1.6f), ink);
    p.fill(p.ring(c + 7, 46, 5, 1.6f), ink);
    p.fill(p.cap(c - 2, 45.5f, c + 2, 45.5f, 1.4f), ink);
  }
  p.fill(raster::intersect(clip, p.ell(c, 20, 44, 26)), p.vert(0, White(0.14f), 40, White(0)));
}

// ---- icons (white glyphs unless coloured by nature) -----------------------------------------

using Glyph = std::function<void(Pen&, const Paint&)>;

void GlyphDuel(Pen& p, const Paint& w) {
  // Two crossed swords: hilts at the lower corners, tips at the upper ones.
  for (int side = 0; side < 2; ++side) {
    const float k = side ? -1.f : 1.f;
    auto X = [&](float x) { return 24 + k * (x - 24); };
    const float r = 0.7071f;
    const float hx = 15, hy = 33;  // where blade meets guard
    const float tx = 40, ty = 8;   // tip
    const float bw = 2.6f;         // half blade width
    p.fill(p.poly({X(hx - r * bw), hy - r * bw, X(hx + r * bw), hy + r * bw, X(tx - 4 * r + r * bw),
                   ty + 4 * r + r * bw, X(tx), ty, X(tx - 4 * r - r * bw), ty + 4 * r - r * bw}),
           w);
    p.fill(p.cap(X(hx - 6.5f * r), hy - 6.5f * r, X(hx + 6.5f * r), hy + 6.5f * r, 4.2f), w);  // guard
    p.fill(p.cap(X(hx), hy, X(hx - 6), hy + 6, 3.8f), w);                                      // grip
    p.fill(p.circ(X(hx - 7.5f), hy + 7.5f, 3.2f), w);                                          // pommel
  }
}

void Person(Pen& p, const Paint& w, float cx, float top, float k) {
  p.fill(p.circ(cx, top + 7 * k, 7 * k), w);
  p.fill(raster::intersect(p.ell(cx, top + 30 * k, 13 * k, 13 * k), p.above(top + 30 * k)), w);
  p.fill(p.rr(cx - 13 * k, top + 24 * k, 26 * k, 6 * k, 2 * k), w);
}

void GlyphFriendship(Pen& p, const Paint& w) {  // a person and a plus: add a friend
  Person(p, w, 19, 9, 1.05f);
  p.fill(p.cap(34, 17, 44, 17, 4.2f), w);
  p.fill(p.cap(39, 12, 39, 22, 4.2f), w);
}

void GlyphReward(Pen& p, const Paint& w) {
  Shape box = raster::unite(p.rr(10, 22, 28, 18, 3), p.rr(7, 15, 34, 8, 3));
  box = raster::subtract(box, p.rr(22, 14, 4, 30, 0));
  box = raster::subtract(box, p.rr(6, 22, 36, 2.5f, 0));
  p.fill(box, w);
  p.fill(raster::subtract(p.ell(18, 11, 6, 4.2f), p.ell(18, 11, 3, 1.6f)), w);
  p.fill(raster::subtract(p.ell(30, 11, 6, 4.2f), p.ell(30, 11, 3, 1.6f)), w);
}

void GlyphWarning(Pen& p, const Paint& w) {
  const Shape tri = p.poly({24, 9, 40, 37, 8, 37}).grown(2.5f * p.s);
  p.fill(raster::subtract(raster::subtract(tri, p.cap(24, 19, 24, 28, 4.2f)), p.circ(24, 33.5f, 2.4f)), w);
}

void GlyphOther(Pen& p, const Paint& w) {  // a bell
  Shape bell = raster::unite(p.ell(24, 22, 11, 12), p.poly({13, 22, 35, 22, 39, 34, 9, 34}));
  bell = raster::unite(bell, p.cap(8, 34, 40, 34, 4));
  p.fill(bell, w);
  p.fill(p.circ(24, 39.5f, 3.5f), w);
  p.fill(p.circ(24, 9.5f, 2.5f), w);
}

void GlyphRecycle(Pen& p, const Paint& w) {
  p.fill(p.arc(24, 24, 13, 5, 300, 400), w);
  p.fill(p.arc(24, 24, 13, 5, 120, 220), w);
  // Arrow heads at the ends (40° and 220°).
  auto head = [&](float deg) {
    const float a = deg * kPi / 180, x = 24 + 13 * std::sin(a), y = 24 - 13 * std::cos(a);
    const float tx = std::cos(a), ty = std::sin(a);  // clockwise tangent
    const float nx = std::sin(a), ny = -std::cos(a);
    p.fill(p.poly({x + tx * 7, y + ty * 7, x - tx * 1 + nx * 7, y - ty * 1 + ny * 7, x - tx * 1 - nx * 7,
                   y - ty * 1 - ny * 7}),
           w);
  };
  head(40);
  head(220);
}

void GlyphZoom(Pen& p, const Paint& w) {
  p.fill(p.ring(21, 21, 11, 4.5f), w);
  p.fill(p.cap(30, 30, 40, 40, 7), w);
  p.fill(p.cap(16, 21, 26, 21, 3.4f), w);
  p.fill(p.cap(21, 16, 21, 26, 3.4f), w);
}

void GlyphHome(Pen& p, const Paint& w) {
  const Shape roof = p.poly({24, 7, 43, 24, 5, 24}).grown(1.2f * p.s);
  const Shape body = p.rr(11, 21, 26, 20, 3);
  p.fill(raster::subtract(raster::unite(roof, body), p.rr(20, 28, 8, 14, 2.5f)), w);
}

void Speaker(Pen& p, const Paint& w) {
  p.fill(p.poly({8, 18.5f, 15, 18.5f, 25, 10, 25, 38, 15, 29.5f, 8, 29.5f}).grown(1.0f * p.s), w);
}

void GlyphSoundOn(Pen& p, const Paint& w) {
  Speaker(p, w);
  p.fill(p.arc(25, 24, 7, 3.4f, 45, 135), w);
  p.fill(p.arc(25, 24, 14, 3.4f, 40, 140), w);
}

void GlyphSoundOff(Pen& p, const Paint& w) {
  Speaker(p, w);
  p.fill(p.cap(31, 18, 42, 30, 3.6f), w);
  p.fill(p.cap(42, 18, 31, 30, 3.6f), w);
}

void GlyphClose(Pen& p, const Paint& w) {
  p.fill(p.cap(13, 13, 35, 35, 6), w);
  p.fill(p.cap(35, 13, 13, 35, 6), w);
}

void GlyphBack(Pen& p, const Paint& w) {
  p.fill(p.cap(11, 24, 38, 24, 6), w);
  p.fill(p.cap(11, 24, 22, 13, 6), w);
  p.fill(p.cap(11, 24, 22, 35, 6), w);
}

void GlyphChat(Pen& p, const Paint& w) {
  Shape bubble = raster::unite(p.rr(6, 9, 36, 25, 10), p.poly({13, 30, 22, 30, 11, 41}));
  bubble = raster::subtract(bubble, p.circ(15, 21.5f, 2.8f));
  bubble = raster::subtract(bubble, p.circ(24, 21.5f, 2.8f));
  bubble = raster::subtract(bubble, p.circ(33, 21.5f, 2.8f));
  p.fill(bubble, w);
}

void GlyphShop(Pen& p, const Paint& w) {
  Shape bag = p.poly({9, 17, 39, 17, 36, 41, 12, 41}).grown(1.5f * p.s);
  p.fill(bag, w);
  p.fill(p.arc(24, 17, 7, 3.2f, 270, 450), w);
}

void GlyphLetters(Pen& p, const Paint& w) {
  Shape t = p.rr(8, 8, 32, 32, 7);
  p.fill(t, w);
  p.r.text(Fonts::Get(FontStyle::Bold, static_cast<int>(std::lround(22 * p.s))), "A", 24 * p.s, 24 * p.s,
           Color::hex(0x1C2A44));
}

void GlyphSettings(Pen& p, const Paint& w) {
  Shape gear = p.circ(24, 24, 12);
  for (int i = 0; i < 8; ++i)
    gear = raster::unite(gear, p.rotated(p.rr(21, 6, 6, 10, 1.5f), 24, 24, i * 45.f));
  p.fill(raster::subtract(gear, p.circ(24, 24, 5.5f)), w);
}

void GlyphPlay(Pen& p, const Paint& w) { p.fill(p.poly({16, 10, 38, 24, 16, 38}).grown(2 * p.s), w); }

void IconGold(Pen& p) {
  const Color g = P().gold;
  p.shadow(p.circ(24, 25, 19), 0, 1.5f, 2, Black(0.35f));
  p.fill(p.circ(24, 24, 19), p.vert(5, g.shade(0.2f), 43, Color::hex(0xE08A00)));
  p.fill(p.circ(24, 24, 15), p.vert(9, Color::hex(0xFFB300), 39, g.shade(0.35f)));
  p.stroke(p.circ(24, 24, 15), 1.2f, Color::hex(0xC77800, 200));
  p.fill(p.star(24, 24.5f, 9.5f, 4.2f, 5).offset(0, 1.0f * p.s), Color::hex(0xC77800, 160));
  p.fill(p.star(24, 24.5f, 9.5f, 4.2f, 5), Color::hex(0xFFF3C4));
  p.fill(raster::intersect(p.circ(24, 24, 19), p.ell(20, 12, 16, 9)), White(0.25f));
}

void IconGem(Pen& p) {
  const Color c = P().gem;
  const Shape gem = p.poly({15, 9, 33, 9, 43, 19, 24, 41, 5, 19});
  p.shadow(gem, 0, 1.5f, 2, Black(0.35f));
  p.fill(gem, c.shade(-0.3f));
  p.fill(p.poly({15, 9, 33, 9, 37, 19, 11, 19}), c.shade(0.35f));  // table
  p.fill(p.poly({5, 19, 11, 19, 24, 41}), c.shade(-0.05f));        // left pavilion
  p.fill(p.poly({11, 19, 37, 19, 24, 41}), c);                     // front pavilion
  p.fill(p.poly({15, 9, 11, 19, 5, 19}), c.shade(0.1f));
  p.fill(p.poly({33, 9, 43, 19, 37, 19}), c.shade(-0.15f));
  p.fill(p.poly({19, 19, 29, 19, 24, 36}), White(0.22f));
  p.fill(p.star(16, 13, 3.2f, 0.9f, 4), White(0.9f));
}

void IconEnergy(Pen& p) {
  const Shape bolt = p.poly({27, 5, 10, 27, 22, 27, 19, 43, 38, 19, 26, 19, 30, 5}).grown(0.8f * p.s);
  p.shadow(bolt, 0, 1.5f, 2, Black(0.35f));
  p.fill(bolt.grown(1.2f * p.s), Color::hex(0xE07B00));
  p.fill(bolt, p.vert(5, Color::hex(0xFFF176), 43, P().energy.shade(-0.1f)));
  p.fill(raster::intersect(bolt, p.above(20)), White(0.25f));
}

// ---- buttons, panels, widgets ------------------------------------------------------------------

void DrawButton(Pen& p, float w, float h, const Color& c, float radius) {
  const float lip = 4;
  p.shadow(p.rr(2, 3, w - 4, h - 5, radius), 0, 2, 3, Black(0.3f));
  p.fill(p.rr(2, 2 + lip, w - 4, h - 5 - lip, radius), c.shade(-0.35f));
  p.fill(p.rr(2, 2, w - 4, h - 5 - lip, radius), p.vert(2, c.shade(0.16f), h - 3 - lip, c.shade(-0.06f)));
  p.fill(p.rr(5, 4, w - 10, (h - lip) * 0.42f, radius * 0.8f),
         p.vert(4, White(0.35f), (h - lip) * 0.5f, White(0)));
}

}  // namespace

std::string BonusLabel(const std::string& key, const std::string& lang) {
  static const std::map<std::string, std::map<std::string, std::string>> labels = {
      {"en", {{"L2", "DL"}, {"L3", "TL"}, {"W2", "DW"}, {"W3", "TW"}}},
      {"tr", {{"L2", "H²"}, {"L3", "H³"}, {"W2", "K²"}, {"W3", "K³"}}},
      {"az", {{"L2", "H²"}, {"L3", "H³"}, {"W2", "S²"}, {"W3", "S³"}}},
      {"fr", {{"L2", "LD"}, {"L3", "LT"}, {"W2", "MD"}, {"W3", "MT"}}},
      {"it", {{"L2", "DL"}, {"L3", "TL"}, {"W2", "DP"}, {"W3", "TP"}}},
  };
  auto l = labels.find(lang);
  if (l == labels.end()) l = labels.find("en");
  auto k = l->second.find(key);
  return k == l->second.end() ? std::string() : k->second;
}

int BuildArt(float pixelsPerUnit) {
  Factory f{std::clamp(pixelsPerUnit, 0.5f, 4.f)};
  const ArtPalette& pal = P();

  // Tiles.
  f.add("tile", 50, 50, [](Pen& p) { DrawTile(p, 50, 9, true); });
  f.add("tile_board", 40, 40, [](Pen& p) { DrawTile(p, 40, 6, false); });
  f.add("tile_shadow", 50, 50, [](Pen& p) { p.shadow(p.rr(4, 6, 42, 42, 9), 0, 0, 4, Black(0.4f)); });
  f.add("block_1", 40, 40, [&](Pen& p) {
    p.fill(p.rr(1.6f, 1.6f, 36.8f, 36.8f, 6), pal.cell);
    p.fill(p.rr(1.6f, 1.6f, 36.8f, 36.8f, 6), p.vert(1.6f, White(0.06f), 38, Black(0.08f)));
    p.stroke(p.rr(1.6f, 1.6f, 36.8f, 36.8f, 6), 1, White(0.07f));
  });
  const std::pair<const char*, Color> bonus[] = {
      {"L2", pal.letter2}, {"L3", pal.letter3}, {"W2", pal.word2}, {"W3", pal.word3}};
  for (const auto& [key, colour] : bonus) {
    const std::string k = key;
    const std::string name = std::string("block_") + k[1] + k[0] + "_";
    for (const auto& lang : kBoardLanguages) {
      const std::string label = BonusLabel(k, lang);
      const Color c = colour;
      f.add(name + lang, 40, 40, [c, label](Pen& p) { DrawCell(p, c, label, 40); });
    }
  }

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

  // Avatars.
  const AvatarLook looks[10] = {
      {0x5B8DEF, 0xF2C14E, 0xF6D2B8, 0x3B2A20, 0, false}, {0xF25F8B, 0x2E86AB, 0xE8B894, 0x6B3E26, 1, false},
      {0x3DD68C, 0x7B4FD6, 0xC68B62, 0x1E1A1A, 2, true},  {0xFF9F43, 0x27AE60, 0xF3C9A7, 0xD4A017, 3, false},
      {0x8E6CEF, 0xE74C3C, 0xA86B4B, 0x2D1B12, 4, false}, {0x26C6DA, 0xFF6F61, 0x8D5A3B, 0x121212, 5, false},
      {0xFFC83D, 0x34495E, 0xF8DCC6, 0xA0522D, 6, true},  {0xEF5DA8, 0x1ABC9C, 0xEBC09C, 0xB33A3A, 7, false},
      {0x4FC3A1, 0x3F51B5, 0xD9A27E, 0x4A3426, 8, false}, {0xF2705C, 0x2C3E50, 0xFAD9C1, 0x6A1B9A, 9, true},
  };
  for (int i = 0; i < 10; ++i) {
    const AvatarLook look = looks[i];
    f.add("avatar_" + std::to_string(i), 96, 96, [look](Pen& p) { DrawAvatar(p, look); });
  }

  // Icons: a faint drop under every glyph so that white icons stand out on light ground.
  const std::pair<const char*, Glyph> glyphs[] = {{"duel", GlyphDuel},        {"friendship", GlyphFriendship},
                                                  {"reward", GlyphReward},    {"warning", GlyphWarning},
                                                  {"other", GlyphOther},      {"recycle", GlyphRecycle},
                                                  {"zoom", GlyphZoom},        {"home", GlyphHome},
                                                  {"sound_on", GlyphSoundOn}, {"sound_off", GlyphSoundOff},
                                                  {"close", GlyphClose},      {"back", GlyphBack},
                                                  {"chat", GlyphChat},        {"shop", GlyphShop},
                                                  {"letters", GlyphLetters},  {"settings", GlyphSettings},
                                                  {"play", GlyphPlay}};
  for (const auto& [name, glyph] : glyphs) {
    const Glyph g = glyph;
    f.add(std::string("icon_") + name, 48, 48, [g](Pen& p) {
      Raster drop(p.r.width(), p.r.height());
      Pen dp{drop, p.s};
      g(dp, Paint(Black(0.22f)));
      p.r.draw(drop, 0, static_cast<int>(std::lround(1.2f * p.s)));
      g(p, Paint(Color::hex(0xFFFFFF)));
    });
  }
  f.add("icon_gold", 48, 48, IconGold);
  f.add("icon_gem", 48, 48, IconGem);
  f.add("icon_energy", 48, 48, IconEnergy);

  // The loading logo: the game's letters on tiles around a ring, fading like a spinner.
  f.add("logo_loading", 120, 120, [&](Pen& p) {
    const std::string letters[] = {"L", "E", "T", "T", "R", "O", "V", "E", "X"};
    p.fill(p.circ(60, 60, 24), p.rad(60, 52, 26, pal.main.shade(0.25f), pal.main.shade(-0.15f)));
    p.fill(p.circ(60, 60, 24), p.vert(36, White(0.3f), 60, White(0)));
    p.label(FontStyle::Bold, 26, "L", 60, 60, Color::hex(0xFFFFFF));
    for (int i = 0; i < 9; ++i) {
      const float a = 2 * kPi * i / 9, x = 60 + 43 * std::sin(a), y = 60 - 43 * std::cos(a);
      const float alpha = 1.f - i * 0.085f;
      const Shape t = p.rotated(p.rr(x - 10, y - 10, 20, 20, 5), x, y, i * 40.f);
      p.shadow(t, 0, 1, 1.5f, Black(0.3f * alpha));
      p.fill(t, p.vert(y - 10, Color::hex(0xFFFFFF), y + 10, Color::hex(0xEDE8DC)), alpha);
      p.text(FontStyle::Bold, 12, letters[i], x, y, pal.main, alpha);
    }
  });
  f.add("logo_title", 400, 72, [&](Pen& p) {
    const std::string letters[] = {"L", "E", "T", "T", "R", "O", "V", "E", "X"};
    for (int i = 0; i < 9; ++i) {
      const float x = 8 + i * 43.f, y = 10 + ((i % 2) ? 3.f : -1.f);
      const float rot = (i % 3 == 0) ? -5.f : ((i % 3 == 1) ? 4.f : -2.f);
      const Shape t = p.rotated(p.rr(x, y, 40, 44, 9), x + 20, y + 22, rot);
      p.shadow(t, 0, 3, 3, Black(0.35f));
      p.fill(p.rotated(p.rr(x, y + 3, 40, 44, 9), x + 20, y + 22, rot), Color::hex(0xC9C2B0));
      p.fill(t, p.vert(y, Color::hex(0xFFFFFF), y + 44, Color::hex(0xF0EBDD)));
      p.text(FontStyle::Bold, 28, letters[i], x + 20, y + 22, (i % 2) ? pal.backDark : pal.main);
    }
  });

  // Buttons (nine-slice).
  f.add(
      "button_primary", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.main, 18); }, 22, 24);
  f.add(
      "button_secondary", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, Color::hex(0x2FBF9A), 18); }, 22, 24);
  f.add(
      "button_dark", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.backDark, 18); }, 22, 24);
  f.add(
      "button_light", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, Color::hex(0xF4F6FA), 18); }, 22, 24);
  f.add(
      "button_gold", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, Color::hex(0xFFB627), 18); }, 22, 24);
  f.add("button_round", 56, 56, [&](Pen& p) {
    p.shadow(p.circ(28, 29, 25), 0, 2, 3, Black(0.35f));
    p.fill(p.circ(28, 30, 25), pal.main.shade(-0.35f));
    p.fill(p.circ(28, 27, 25), p.vert(2, pal.main.shade(0.2f), 52, pal.main.shade(-0.08f)));
    p.fill(p.ell(28, 15, 17, 9), p.vert(6, White(0.35f), 24, White(0)));
  });

  // Panels and bars (nine-slice).
  f.add(
      "panel", 96, 96,
      [](Pen& p) {
        p.shadow(p.rr(6, 8, 84, 82, 20), 0, 3, 6, Black(0.35f));
        p.fill(p.rr(6, 6, 84, 82, 20), p.vert(6, Color::hex(0xFFFFFF), 88, Color::hex(0xF1F4F9)));
      },
      30);
  f.add(
      "panel_dark", 96, 96,
      [&](Pen& p) {
        p.fill(p.rr(2, 2, 92, 92, 18), pal.night.withAlpha(0.72f));
        p.stroke(p.rr(2, 2, 92, 92, 18), 1.2f, White(0.1f));
      },
      24);
  f.add(
      "panel_shadow", 96, 96, [](Pen& p) { p.shadow(p.rr(16, 18, 64, 64, 16), 0, 0, 12, Black(0.45f)); }, 40);
  f.add(
      "board_frame", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(4, 6, 88, 86, 16), 0, 3, 5, Black(0.45f));
        p.fill(p.rr(4, 4, 88, 86, 16), p.vert(4, pal.board.shade(0.08f), 90, pal.board.shade(-0.12f)));
        p.stroke(p.rr(4, 4, 88, 86, 16), 1.5f, White(0.08f));
      },
      24);
  f.add(
      "bar_top", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(0, -30, 96, 120, 26), 0, 3, 6, Black(0.4f));
        p.fill(p.rr(0, -30, 96, 120, 26),
               p.vert(0, pal.backDark.shade(0.12f), 90, pal.backDark.shade(-0.1f)));
        p.fill(p.rr(0, 86, 96, 4, 0), White(0.0f));
      },
      30);
  f.add(
      "bar_bottom", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(0, 6, 96, 130, 26), 0, -2, 6, Black(0.4f));
        p.fill(p.rr(0, 6, 96, 130, 26), p.vert(6, Color::hex(0xFFFFFF), 96, Color::hex(0xE9EEF5)));
      },
      32);
  f.add(
      "pill", 48, 32,
      [](Pen& p) {
        p.fill(p.rr(1, 2, 46, 28, 14), Black(0.28f));
        p.fill(p.rr(1, 1, 46, 28, 14), Color::hex(0x0E2238, 150));
        p.stroke(p.rr(1, 1, 46, 28, 14), 1, White(0.12f));
      },
      15);
  f.add(
      "badge", 28, 28,
      [&](Pen& p) {
        p.shadow(p.circ(14, 14.5f, 12), 0, 1, 1.5f, Black(0.35f));
        p.fill(p.circ(14, 14, 12.5f), Color::hex(0xFFFFFF));
        p.fill(p.circ(14, 14, 10.5f), p.vert(3, pal.danger.shade(0.15f), 25, pal.danger.shade(-0.15f)));
      },
      13);
  f.add(
      "input", 64, 48,
      [](Pen& p) {
        p.fill(p.rr(2, 2, 60, 44, 12), Color::hex(0xFFFFFF));
        p.fill(p.rr(2, 2, 60, 10, 12), p.vert(2, Black(0.06f), 12, Black(0)));
        p.stroke(p.rr(2, 2, 60, 44, 12), 1.5f, Color::hex(0xC9D3E0));
      },
      16);
  f.add("toggle_on", 56, 32, [](Pen& p) {
    p.fill(p.rr(2, 2, 52, 28, 14), Color::hex(0x3DD68C));
    p.shadow(p.circ(40, 17, 11), 0, 1, 2, Black(0.3f));
    p.fill(p.circ(40, 16, 11), Color::hex(0xFFFFFF));
  });
  f.add("toggle_off", 56, 32, [](Pen& p) {
    p.fill(p.rr(2, 2, 52, 28, 14), Color::hex(0xB8C2D0));
    p.shadow(p.circ(16, 17, 11), 0, 1, 2, Black(0.3f));
    p.fill(p.circ(16, 16, 11), Color::hex(0xFFFFFF));
  });
  f.add("check_on", 32, 32, [&](Pen& p) {
    p.fill(p.circ(16, 16, 14), p.vert(2, pal.main.shade(0.15f), 30, pal.main.shade(-0.1f)));
    p.fill(p.cap(9.5f, 16.5f, 14, 21, 3.4f), Color::hex(0xFFFFFF));
    p.fill(p.cap(14, 21, 23, 11.5f, 3.4f), Color::hex(0xFFFFFF));
  });
  f.add("check_off", 32, 32, [](Pen& p) { p.fill(p.ring(16, 16, 12.5f, 2.5f), Color::hex(0xB8C2D0)); });
  f.add(
      "scroll_handle", 12, 48, [](Pen& p) { p.fill(p.rr(3, 2, 6, 44, 3), White(0.45f)); }, 5);
  f.add("points_badge", 24, 24, [&](Pen& p) {
    p.shadow(p.circ(12, 12.5f, 10), 0, 1, 1.5f, Black(0.35f));
    p.fill(p.circ(12, 12, 10), p.vert(2, pal.main.shade(0.2f), 22, pal.main.shade(-0.1f)));
    p.stroke(p.circ(12, 12, 10), 1.4f, Color::hex(0xFFFFFF));
  });
  f.add(
      "progress_back", 48, 16, [](Pen& p) { p.fill(p.rr(1, 1, 46, 14, 7), Color::hex(0x0E2238, 170)); }, 8);
  f.add(
      "progress_fill", 48, 16,
      [&](Pen& p) {
        p.fill(p.rr(1, 1, 46, 14, 7), p.vert(1, pal.backLight.shade(0.2f), 15, Color::hex(0x2FBF9A)));
        p.fill(p.rr(3, 2, 42, 5, 3), White(0.35f));
      },
      8);
  f.add("glow", 64, 64,
        [](Pen& p) { p.fill(p.circ(32, 32, 32), p.rad(32, 32, 32, White(0.55f), White(0))); });

  // The full-screen background at low density: it is a soft gradient with faint shapes.
  {
    Factory low{std::min(f.s, 0.75f)};
    low.add("background", 480, 800, [&](Pen& p) {
      p.fill(p.rr(0, 0, 480, 800, 0), p.vert(0, pal.backDark.shade(0.08f), 800, pal.night.shade(-0.25f)));
      p.fill(p.circ(420, 90, 260),
             p.rad(420, 90, 260, pal.backLight.withAlpha(0.22f), pal.backLight.withAlpha(0)));
      p.fill(p.circ(40, 760, 300), p.rad(40, 760, 300, pal.main.withAlpha(0.16f), pal.main.withAlpha(0)));
      const float tiles[][3] = {{60, 120, -12}, {390, 300, 18}, {90, 520, 8}, {400, 640, -20}, {250, 60, 30}};
      for (const auto& t : tiles)
        p.fill(p.rotated(p.rr(t[0] - 28, t[1] - 28, 56, 56, 12), t[0], t[1], t[2]), White(0.045f));
    });
    f.made += low.made;
  }
  // Plain shapes for tinted rectangles, circles and rounded boxes.
  f.add("white", 4, 4, [](Pen& p) { p.r.clear(Color::hex(0xFFFFFF)); });
  f.add("circle", 64, 64, [](Pen& p) { p.fill(p.circ(32, 32, 31.5f), Color::hex(0xFFFFFF)); });
  f.add(
      "rounded", 48, 48, [](Pen& p) { p.fill(p.rr(0, 0, 48, 48, 16), Color::hex(0xFFFFFF)); }, 17);
  f.add(
      "rounded_small", 24, 24, [](Pen& p) { p.fill(p.rr(0, 0, 24, 24, 6), Color::hex(0xFFFFFF)); }, 7);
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
