#include "platform/render/Raster.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace lv::raster {

namespace {
constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
}  // namespace

Color Color::shade(float t) const {
  if (t >= 0) return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a};
  const float k = 1 + t;
  return {r * k, g * k, b * k, a};
}

Color Color::lerp(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Shape Shape::grown(float d) const {
  auto f = sdf;
  return {[f, d](float x, float y) { return f(x, y) - d; }, x0 - d, y0 - d, x1 + d, y1 + d};
}

Shape Shape::offset(float dx, float dy) const {
  auto f = sdf;
  return {[f, dx, dy](float x, float y) { return f(x - dx, y - dy); }, x0 + dx, y0 + dy, x1 + dx, y1 + dy};
}

Shape circle(float cx, float cy, float r) {
  return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance: exact on the axes, close enough elsewhere for mild ellipses.
  const float k = std::min(rx, ry);
  return {[=](float x, float y) {
            const float nx = (x - cx) / rx, ny = (y - cy) / ry;
            return (std::sqrt(nx * nx + ny * ny) - 1) * k;
          },
          cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape roundedRect(float x, float y, float w, float h, float radius) {
  const float r = std::min({radius, w / 2, h / 2});
  const float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - r, hy = h / 2 - r;
  return {[=](float px, float py) {
            const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
            const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
          },
          x, y, x + w, y + h};
}

Shape capsule(float ax, float ay, float bx, float by, float width) {
  const float r = width / 2;
  return {[=](float px, float py) {
            const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
            const float len2 = bax * bax + bay * bay;
            const float h = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0;
            return std::hypot(pax - bax * h, pay - bay * h) - r;
          },
          std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
}

Shape polygon(std::vector<float> v) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    x0 = std::min(x0, v[i]);
    x1 = std::max(x1, v[i]);
    y0 = std::min(y0, v[i + 1]);
    y1 = std::max(y1, v[i + 1]);
  }
  const size_t n = v.size() / 2;
  return {[v = std::move(v), n](float px, float py) {
            float d = 1e18f;
            bool inside = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
              const float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
              const float ex = xj - xi, ey = yj - yi, wx = px - xi, wy = py - yi;
              const float len2 = ex * ex + ey * ey;
              const float h = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0;
              const float dx = wx - ex * h, dy = wy - ey * h;
              d = std::min(d, dx * dx + dy * dy);
              if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            const float dist = std::sqrt(d);
            return inside ? -dist : dist;
          },
          x0, y0, x1, y1};
}

Shape star(float cx, float cy, float outer, float inner, int points, float rotation) {
  std::vector<float> v;
  for (int i = 0; i < points * 2; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    const float a = rotation + kPi * i / points - kPi / 2;
    v.push_back(cx + r * std::cos(a));
    v.push_back(cy + r * std::sin(a));
  }
  return polygon(std::move(v));
}

Shape ring(float cx, float cy, float r, float width) {
  const float hw = width / 2, R = r + hw;
  return {[=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - hw; }, cx - R, cy - R,
          cx + R, cy + R};
}

Shape arc(float cx, float cy, float r, float width, float fromDeg, float toDeg) {
  const float hw = width / 2, R = r + hw;
  const float a0 = fromDeg * kPi / 180, a1 = toDeg * kPi / 180;
  // End points of the centre line (angles clockwise from 12 o'clock).
  const float e0x = cx + r * std::sin(a0), e0y = cy - r * std::cos(a0);
  const float e1x = cx + r * std::sin(a1), e1y = cy - r * std::cos(a1);
  return {[=](float x, float y) {
            float a = std::atan2(x - cx, -(y - cy));
            if (a < a0) a += 2 * kPi;
            if (a >= a0 && a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - hw;
            return std::min(std::hypot(x - e0x, y - e0y), std::hypot(x - e1x, y - e1y)) - hw;
          },
          cx - R, cy - R, cx + R, cy + R};
}

Shape unite(const Shape& a, const Shape& b) {
  auto fa = a.sdf, fb = b.sdf;
  return {[fa, fb](float x, float y) { return std::min(fa(x, y), fb(x, y)); }, std::min(a.x0, b.x0),
          std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Shape intersect(const Shape& a, const Shape& b) {
  auto fa = a.sdf, fb = b.sdf;
  return {[fa, fb](float x, float y) { return std::max(fa(x, y), fb(x, y)); }, std::max(a.x0, b.x0),
          std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Shape subtract(const Shape& a, const Shape& b) {
  auto fa = a.sdf, fb = b.sdf;
  return {[fa, fb](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.x0, a.y0, a.x1, a.y1};
}

Paint Paint::linear(float x0, float y0, const Color& a, float x1, float y1, const Color& b) {
  Paint p;
  p.kind = Kind::Linear;
  p.c0 = a;
  p.c1 = b;
  p.x0 = x0;
  p.y0 = y0;
  p.x1 = x1;
  p.y1 = y1;
  return p;
}

Paint Paint::radial(float cx, float cy, float r, const Color& inner, const Color& outer) {
  Paint p;
  p.kind = Kind::Radial;
  p.c0 = inner;
  p.c1 = outer;
  p.x0 = cx;
  p.y0 = cy;
  p.x1 = r;
  return p;
}

Color Paint::at(float x, float y) const {
  switch (kind) {
    case Kind::Solid:
      return c0;
    case Kind::Linear: {
      const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
      const float t = len2 > 0 ? clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0;
      return Color::lerp(c0, c1, t);
    }
    case Kind::Radial:
      return Color::lerp(c0, c1, x1 > 0 ? clamp01(std::hypot(x - x0, y - y0) / x1) : 0);
  }
  return c0;
}

Raster::Raster(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)) {
  px_.assign(static_cast<size_t>(w_) * h_ * 4, 0.f);
}

void Raster::clear(const Color& c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

void Raster::blend(int x, int y, const Color& c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  const float k = 1 - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

void Raster::fill(const Shape& s, const Paint& paint, float opacity) {
  const int xa = std::max(0, static_cast<int>(std::floor(s.x0)) - 1);
  const int ya = std::max(0, static_cast<int>(std::floor(s.y0)) - 1);
  const int xb = std::min(w_ - 1, static_cast<int>(std::ceil(s.x1)) + 1);
  const int yb = std::min(h_ - 1, static_cast<int>(std::ceil(s.y1)) + 1);
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float cov = clamp01(0.5f - s(fx, fy));
      if (cov > 0) blend(x, y, paint.at(fx, fy), cov * opacity);
    }
  }
}

void Raster::shadow(const Shape& s, float dx, float dy, float blur, const Color& color) {
  const float b = std::max(blur, 0.5f);
  const int xa = std::max(0, static_cast<int>(s.x0 + dx - b) - 1);
  const int ya = std::max(0, static_cast<int>(s.y0 + dy - b) - 1);
  const int xb = std::min(w_ - 1, static_cast<int>(s.x1 + dx + b) + 1);
  const int yb = std::min(h_ - 1, static_cast<int>(s.y1 + dy + b) + 1);
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      const float d = s(x + 0.5f - dx, y + 0.5f - dy);
      const float cov = 1 - smoothstep(-b, b, d);
      if (cov > 0) blend(x, y, color, cov);
    }
  }
}

void Raster::stroke(const Shape& s, float width, const Paint& paint, float opacity) {
  auto f = s.sdf;
  const float hw = width / 2;
  Shape edge{[f, hw](float x, float y) { return std::fabs(f(x, y)) - hw; }, s.x0 - hw, s.y0 - hw, s.x1 + hw,
             s.y1 + hw};
  fill(edge, paint, opacity);
}

void Raster::text(_TTF_Font* font, const std::string& utf8, float cx, float cy, const Paint& paint,
                  float opacity) {
  if (!font || utf8.empty()) return;
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (!argb) return;
  // Centre capitals (cap height about 0.73 em) on cy rather than the whole line box.
  const int ox = static_cast<int>(std::lround(cx - argb->w / 2.f));
  const float capHeight = 0.73f * TTF_FontHeight(font) / 1.164f;
  const int oy = static_cast<int>(std::lround(cy - TTF_FontAscent(font) + capHeight / 2));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const int tx = ox + x, ty = oy + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float a = ((row[x] >> 24) & 255) / 255.f;
      if (a > 0) blend(tx, ty, paint.at(tx + 0.5f, ty + 0.5f), a * opacity);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

void Raster::draw(const Raster& o, int ox, int oy, float opacity) {
  for (int y = 0; y < o.h_; ++y) {
    for (int x = 0; x < o.w_; ++x) {
      const int tx = ox + x, ty = oy + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float* s = &o.px_[(static_cast<size_t>(y) * o.w_ + x) * 4];
      const float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = &px_[(static_cast<size_t>(ty) * w_ + tx) * 4];
      const float k = 1 - a;
      p[0] = s[0] * opacity + p[0] * k;
      p[1] = s[1] * opacity + p[1] * k;
      p[2] = s[2] * opacity + p[2] * k;
      p[3] = a + p[3] * k;
    }
  }
}

Color Raster::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  if (p[3] <= 0) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

SDL_Surface* Raster::toSurface() const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < h_; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w_; ++x) {
      const Color c = pixel(x, y);
      auto q = [](float v) { return static_cast<Uint32>(std::lround(clamp01(v) * 255)); };
      row[x] = (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
    }
  }
  SDL_UnlockSurface(s);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return s;
}

bool Raster::savePng(const std::string& path) const {
  SDL_Surface* s = toSurface();
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace lv::raster
