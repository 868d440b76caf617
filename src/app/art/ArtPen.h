// The tools of the art builders (TileArt, FlagArt, AvatarArt, IconArt, PanelArt): a pen that
// draws in layout units on a raster of a given density, and the factory that turns each drawing
// into a named sprite of the library. Only the art builders include this.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/art/ArtPalette.h"
#include "platform/render/Fonts.h"
#include "platform/render/Sprite.h"

namespace lv::art {

using raster::Color;
using raster::Paint;
using raster::Raster;
using raster::Shape;

inline constexpr float kPi = 3.14159265358979f;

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

inline const ArtPalette& P() { return Palette(); }

inline Color Black(float a) { return {0, 0, 0, a}; }
inline Color White(float a) { return {1, 1, 1, a}; }

// The part of `a` inside `clip`.
inline Shape Clip(const Shape& a, const Shape& clip) { return raster::intersect(a, clip); }

// The builders, in the order BuildArt runs them (the order of the contact sheet).
void AddTileArt(Factory& f);    // rack and board tiles, the bonus cells of every board language
void AddFlagArt(Factory& f);    // the round flags of the board languages
void AddAvatarArt(Factory& f);  // the ten generated faces
void AddIconArt(Factory& f);    // the glyphs, the currencies and the two logos
void AddPanelArt(Factory& f);   // buttons, panels, bars, widgets, the background, plain shapes

}  // namespace lv::art
