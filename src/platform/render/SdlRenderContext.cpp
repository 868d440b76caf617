/*
 * Turns quads, sprites and fills into pixels by one of three routes: hashing the call into a
 * fingerprint, writing straight into the target surface, or handing it to the SDL renderer. The
 * draw methods test fingerprint_ before they touch the renderer; upright rectangles may then go
 * direct, and the rest become ordinary copies or triangles. The top of the clip stack feeds the
 * hash, the culling in visible, the direct writes and SDL's own clip, so each pushClip needs its
 * popClip. Direct writes bypass SDL's command queue, which is why they flush it first.
 */
#include "platform/render/SdlRenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Element.h"
#include "platform/render/SoftBlit.h"
#include "platform/render/Sprite.h"

namespace lv {

namespace {
constexpr float kPi = 3.14159265358979f;

// Clamps first, so a colour outside 0..1 cannot wrap in the cast, then rounds: 0.5 gives 127.5,
// stored as 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
}  // namespace

SDL_FRect ScreenQuad::rect() const {
  if (axisAligned) {
    const float x0 = std::min({tl.x, tr.x, br.x, bl.x}), x1 = std::max({tl.x, tr.x, br.x, bl.x});
    const float y0 = std::min({tl.y, tr.y, br.y, bl.y}), y1 = std::max({tl.y, tr.y, br.y, bl.y});
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // A rotated quad is measured along its own edges, not by its extent: 100 x 50 turned by 90
  // degrees still gives 100 x 50 about the same centre.
  const Vec2 c = (tl + br) * 0.5f;
  const float w = width(), h = height();
  return {c.x - w / 2, c.y - h / 2, w, h};
}

// Hashes the exact bits, so even 0 and -0 differ. The cast picks the 64-bit overload; a plain
// 32-bit integer would be ambiguous between that and the float one.
void FrameFingerprint::add(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  add(static_cast<std::uint64_t>(bits));
}

// A fingerprint switches the direct surface off and leaves the renderer's clip alone, so hashing
// has no effect on what is drawn. software_ stays false when SDL cannot describe the renderer.
SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer, const CanvasMapping& c,
                                   FrameFingerprint* fingerprint, SDL_Surface* direct)
    : RenderContext(c),
      renderer_(renderer),
      fingerprint_(fingerprint),
      direct_(fingerprint ? nullptr : direct) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (!fingerprint_) SDL_RenderSetClipRect(renderer_, nullptr);
}

SdlRenderContext::~SdlRenderContext() {
  if (!fingerprint_) SDL_RenderSetClipRect(renderer_, nullptr);
}

// The kind goes in first so that different operations on the same quad and tint hash differently.
// It must be unique: drawTexture, drawSpriteAt and applyClip add 0, 1 and 6 themselves. Needs
// fingerprint_ to be set.
void SdlRenderContext::note(int kind, const ScreenQuad& q, Color tint) {
  FrameFingerprint& f = *fingerprint_;
  f.add(static_cast<std::uint64_t>(kind));
  f.add(q.tl), f.add(q.tr), f.add(q.br), f.add(q.bl);
  f.add(tint);
}

ScreenQuad SdlRenderContext::quadOf(const Element& e) const {
  Vec2 w[4];
  e.worldCorners(w);  // bottom-left, top-left, top-right, bottom-right (canvas, y-up)
  ScreenQuad q;
  q.bl = canvas.canvasToScreen(w[0]);
  q.tl = canvas.canvasToScreen(w[1]);
  q.tr = canvas.canvasToScreen(w[2]);
  q.br = canvas.canvasToScreen(w[3]);
  const float eps = 0.01f;
  // Level edges are not enough, since a half turn has them too, so the corners must also be in
  // their usual order. The tolerance of a hundredth of a pixel absorbs rounding.
  q.axisAligned = std::fabs(q.tl.y - q.tr.y) < eps && std::fabs(q.tl.x - q.bl.x) < eps && q.tr.x >= q.tl.x &&
                  q.bl.y >= q.tl.y;
  // Screen y points down, so a positive result is clockwise: a top edge from (0, 0) to (10, 10)
  // gives 45 degrees.
  if (!q.axisAligned) q.angle = std::atan2(q.tr.y - q.tl.y, q.tr.x - q.tl.x) * 180.f / kPi;
  return q;
}

// A rectangle that only touches the clip's edge still counts as visible, an empty one does not.
// With no clip pushed, the target's size is not considered.
bool SdlRenderContext::visible(const SDL_FRect& r) const {
  if (r.w <= 0 || r.h <= 0) return false;
  if (clips_.empty()) return true;
  const SDL_Rect& c = clips_.back();
  return !(r.x + r.w < c.x || r.y + r.h < c.y || r.x > c.x + c.w || r.y > c.y + c.h);
}

SDL_Rect SdlRenderContext::directClip() const {
  if (clips_.empty()) return {0, 0, direct_->w, direct_->h};
  return clips_.back();  // an empty one clips everything
}

// False asks the caller to take another route, so a tint too faint to show returns true: the draw
// is finished, with nothing to fall back for.
bool SdlRenderContext::blitDirect(const SoftPixels* p, const SDL_FRect& d, Color tint, bool blend) {
  if (!p) return false;
  if (tint.a <= 0.002f) return true;
  // What the renderer was asked to draw before lies under this.
  SDL_RenderFlush(renderer_);
  // Whole pixels, as the software renderer takes a copy's corner.
  SoftBlit(*p, direct_, static_cast<int>(d.x), static_cast<int>(d.y), directClip(), ToSdl(tint), blend);
  ++drawCalls;
  return true;
}

void SdlRenderContext::drawTexture(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                                   float angle) {
  if (!tex || tint.a <= 0.002f) return;
  if (fingerprint_) {
    fingerprint_->add(std::uint64_t{0});
    fingerprint_->add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(tex)));
    if (src)
      fingerprint_->addInt(src->x), fingerprint_->addInt(src->y), fingerprint_->addInt(src->w),
          fingerprint_->addInt(src->h);
    fingerprint_->add(dst), fingerprint_->add(tint), fingerprint_->add(angle);
    return;
  }
  const SDL_Color c = ToSdl(tint);
  // Modulation is stored on the texture and outlasts the call, so it is set before each copy.
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  // Only unrotated copies are culled: dst is the rectangle before rotation, and its turned corners
  // may reach into the clip when dst does not.
  if (angle == 0) {
    if (!visible(dst)) return;
    SDL_RenderCopyF(renderer_, tex, src, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, tex, src, &dst, angle, nullptr, SDL_FLIP_NONE);
  }
  ++drawCalls;
}

void SdlRenderContext::drawSpriteAt(Sprite& sprite, const SDL_FRect& dst, Color tint, float angle) {
  if (fingerprint_) {
    if (tint.a <= 0.002f) return;
    fingerprint_->add(std::uint64_t{1});
    fingerprint_->add(sprite.serial());
    fingerprint_->add(dst), fingerprint_->add(tint), fingerprint_->add(angle);
    return;
  }
  // The direct copy cannot scale, so the size must match in whole pixels: a width of 64.7 is cut
  // to 64 and fits a 64-pixel sprite. Otherwise the texture is used.
  if (direct_ && angle == 0 && static_cast<int>(dst.w) == sprite.pixelWidth() &&
      static_cast<int>(dst.h) == sprite.pixelHeight()) {
    if (!visible(dst)) return;
    if (blitDirect(sprite.softAt(sprite.pixelWidth(), sprite.pixelHeight()), dst, tint, true)) return;
  }
  drawTexture(sprite.texture(renderer_), nullptr, dst, tint, angle);
}

void SdlRenderContext::drawSprite(Sprite& sprite, const ScreenQuad& q, Color tint, bool sliced,
                                  float borderScale) {
  if (fingerprint_) {
    note(2, q, tint);
    fingerprint_->add(sprite.serial());
    const Sprite::Border& b = sprite.border;
    fingerprint_->addInt(sliced), fingerprint_->addInt(b.l), fingerprint_->addInt(b.t);
    fingerprint_->addInt(b.r), fingerprint_->addInt(b.b), fingerprint_->add(borderScale);
    return;
  }
  const SDL_FRect r = q.rect();
  if (!sliced || sprite.border.empty()) {
    if (software_ && q.axisAligned) {
      // Whole pixels and a texture of exactly that size: the software renderer copies it as is.
      const float x0 = std::round(r.x), y0 = std::round(r.y);
      // The edges are rounded, not the width, so neighbours sharing an edge meet without a gap: x
      // 10.4 and width 20.3 span 10 to 31, 21 pixels, where rounding the width gives 20.
      const SDL_FRect d{x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
      if (!visible(d)) return;
      // An opaque picture drawn without transparency is a plain copy (full-screen backgrounds).
      const bool blend = !(sprite.opaque() && tint.a >= 1);
      if (direct_ && blitDirect(sprite.softAt(static_cast<int>(d.w), static_cast<int>(d.h)), d, tint, blend))
        return;
      SDL_Texture* t = sprite.textureAt(renderer_, static_cast<int>(d.w), static_cast<int>(d.h));
      // The mode stays on the texture, so it is set each time: an opaque draw may follow a faded
      // one.
      if (t) SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      drawTexture(t, nullptr, d, tint);
      return;
    }
    drawTexture(sprite.texture(renderer_), nullptr, r, tint, q.axisAligned ? 0 : q.angle);
    return;
  }
  SDL_Texture* tex = sprite.texture(renderer_);
  if (!tex) return;
  // Nine-slice: corners keep their size (in layout units), edges and centre stretch.
  const Sprite::Border& b = sprite.border;
  const int W = sprite.pixelWidth(), H = sprite.pixelHeight();
  // From source pixels to screen pixels: a border of 12 at 2 pixels per unit, canvas scale 1.5 and
  // borderScale 1 becomes 12 * 1.5 / 2 = 9.
  const float k = canvas.scale / sprite.pixelsPerUnit() * borderScale;
  float l = b.l * k, t = b.t * k, rr = b.r * k, bb = b.b * k;
  // Shrink the borders evenly when the rectangle is smaller than they are.
  if (l + rr > r.w && l + rr > 0) {
    // Borders of 30 and 10 in a width of 20 get the factor 0.5 and become 15 and 5, leaving no
    // centre column.
    const float f = r.w / (l + rr);
    l *= f;
    rr *= f;
  }
  if (t + bb > r.h && t + bb > 0) {
    const float f = r.h / (t + bb);
    t *= f;
    bb *= f;
  }
  const int sx[4] = {0, b.l, W - b.r, W};
  const int sy[4] = {0, b.t, H - b.b, H};
  // Each cut is rounded once and shared by the slices on both sides, so they neither overlap nor
  // leave a seam.
  const float dx[4] = {std::round(r.x), std::round(r.x + l), std::round(r.x + r.w - rr),
                       std::round(r.x + r.w)};
  const float dy[4] = {std::round(r.y), std::round(r.y + t), std::round(r.y + r.h - bb),
                       std::round(r.y + r.h)};
  const SDL_Color c = ToSdl(tint);
  if (c.a == 0) return;
  if (software_ && q.axisAligned) {
    // The software renderer scales slowly: the sliced picture is composed at this size once and
    // copied as it is every frame.
    const SDL_FRect d{dx[0], dy[0], dx[3] - dx[0], dy[3] - dy[0]};
    if (!visible(d)) return;
    const int cutX[2] = {static_cast<int>(dx[1] - dx[0]), static_cast<int>(dx[2] - dx[0])};
    const int cutY[2] = {static_cast<int>(dy[1] - dy[0]), static_cast<int>(dy[2] - dy[0])};
    if (direct_ && blitDirect(sprite.softSlicedAt(static_cast<int>(d.w), static_cast<int>(d.h), cutX, cutY),
                              d, tint, true))
      return;
    if (SDL_Texture* composed =
            sprite.slicedAt(renderer_, static_cast<int>(d.w), static_cast<int>(d.h), cutX, cutY)) {
      drawTexture(composed, nullptr, d, tint);
      return;
    }
  }
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_FRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      // A border of 0 gives slices without width or height, which are skipped here.
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0 || !visible(d)) continue;
      SDL_RenderCopyF(renderer_, tex, &s, &d);
      ++drawCalls;
    }
  }
}

void SdlRenderContext::drawSpritePart(Sprite& sprite, const ScreenQuad& q, Color tint, float u0, float v0,
                                      float u1, float v1) {
  if (fingerprint_) {
    note(3, q, tint);
    fingerprint_->add(sprite.serial());
    fingerprint_->add(Vec2{u0, v0}), fingerprint_->add(Vec2{u1, v1});
    return;
  }
  SDL_Texture* tex = sprite.texture(renderer_);
  if (!tex || u1 <= u0 || v1 <= v0) return;
  const SDL_FRect r = q.rect();
  const int W = sprite.pixelWidth(), H = sprite.pixelHeight();
  SDL_Rect s{static_cast<int>(std::lround(u0 * W)), static_cast<int>(std::lround(v0 * H)), 0, 0};
  // Both ends are rounded and then subtracted, so adjoining parts meet in the source. With W =
  // 100, 0.25..0.5 gives x 25 and width 25, while 0.5..0.501 rounds to nothing and is widened to
  // one pixel.
  s.w = std::max(1, static_cast<int>(std::lround(u1 * W)) - s.x);
  s.h = std::max(1, static_cast<int>(std::lround(v1 * H)) - s.y);
  SDL_FRect d{r.x + u0 * r.w, r.y + v0 * r.h, (u1 - u0) * r.w, (v1 - v0) * r.h};
  drawTexture(tex, &s, d, tint, q.axisAligned ? 0 : q.angle);
}

void SdlRenderContext::drawSpriteRadial(Sprite& sprite, const ScreenQuad& q, Color tint, float fraction,
                                        bool clockwise) {
  if (fingerprint_) {
    note(4, q, tint);
    fingerprint_->add(sprite.serial());
    fingerprint_->add(fraction), fingerprint_->addInt(clockwise);
    return;
  }
  SDL_Texture* tex = sprite.texture(renderer_);
  fraction = std::clamp(fraction, 0.f, 1.f);
  if (!tex || fraction <= 0) return;
  if (fraction >= 1) {
    drawSprite(sprite, q, tint, false);
    return;
  }
  // A triangle fan from the centre, walking the rectangle's outline from 12 o'clock.
  const SDL_Color c = ToSdl(tint);
  auto point = [&](float u, float v) {
    // Bilinear position on the quad (handles rotation).
    const Vec2 top = Vec2::Lerp(q.tl, q.tr, u), bottom = Vec2::Lerp(q.bl, q.br, u);
    const Vec2 p = Vec2::Lerp(top, bottom, v);
    return SDL_Vertex{{p.x, p.y}, c, {u, v}};
  };
  // Dividing by the larger component pushes the direction out to the square's edge: straight up
  // gives (0.5, 0), 45 degrees the corner (1, 0). That component is at least about 0.7, so the
  // divisor is never zero.
  auto onOutline = [](float angle) {  // angle clockwise from up, radians -> (u, v) on the unit square
    const float sx = std::sin(angle), sy = -std::cos(angle);
    const float m = std::max(std::fabs(sx), std::fabs(sy));
    return std::pair<float, float>{0.5f + 0.5f * sx / m, 0.5f + 0.5f * sy / m};
  };
  std::vector<SDL_Vertex> v;
  v.push_back(point(0.5f, 0.5f));
  const float total = 2 * kPi * fraction;
  std::vector<float> angles;
  // A quarter turn gets 4 steps, so five points from 0 to 90 degrees, and the corner at 45 is
  // added to them.
  const int steps = std::max(2, static_cast<int>(std::ceil(fraction * 16)));
  for (int i = 0; i <= steps; ++i) angles.push_back(total * i / steps);
  for (float corner : {0.25f * kPi, 0.75f * kPi, 1.25f * kPi, 1.75f * kPi})
    if (corner < total) angles.push_back(corner);  // the outline bends there
  // The corners were appended after the steps, but the fan needs its points in sequence. A corner
  // that falls on a step only adds a triangle without area.
  std::sort(angles.begin(), angles.end());
  for (float a : angles) {
    auto [u, vv] = onOutline(clockwise ? a : -a);
    v.push_back(point(u, vv));
  }
  std::vector<int> idx;
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  // The tint is already in the vertices, so modulation left on the texture by an earlier copy is
  // reset to neutral.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
  ++drawCalls;
}

void SdlRenderContext::drawSpriteRound(Sprite& sprite, const ScreenQuad& q, Color tint) {
  if (fingerprint_) {
    note(7, q, tint);
    fingerprint_->add(sprite.serial());
    return;
  }
  const SDL_Color c = ToSdl(tint);
  if (c.a == 0 || sprite.width() <= 0 || sprite.height() <= 0 || q.height() <= 0) return;
  if (q.axisAligned) {
    // Cut once at the drawn size, smoothly scaled and with an antialiased edge, then copied as is
    // every frame (a texture drawn as triangles is sampled coarsely by the software renderer).
    const SDL_FRect r = q.rect();
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const SDL_FRect d{x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
    if (!visible(d)) return;
    if (direct_ &&
        blitDirect(sprite.softRoundAt(static_cast<int>(d.w), static_cast<int>(d.h)), d, tint, true))
      return;
    if (SDL_Texture* t = sprite.roundTextureAt(renderer_, static_cast<int>(d.w), static_cast<int>(d.h))) {
      drawTexture(t, nullptr, d, tint);
      return;
    }
  }
  SDL_Texture* tex = sprite.texture(renderer_);
  if (!tex) return;
  // The part of the sprite at the quad's aspect, around the sprite's centre.
  const float spriteAspect = sprite.width() / sprite.height(), quadAspect = q.width() / q.height();
  float du = 1, dv = 1;
  // Only one axis is narrowed: a 200 x 100 sprite in a square quad has aspects 2 and 1, so du is
  // 0.5 and u runs from 0.25 to 0.75.
  if (spriteAspect > quadAspect)
    du = quadAspect / spriteAspect;
  else
    dv = spriteAspect / quadAspect;
  auto vertex = [&](float x, float y, Uint8 alpha) {  // x, y in 0..1 across the quad
    const Vec2 top = Vec2::Lerp(q.tl, q.tr, x), bottom = Vec2::Lerp(q.bl, q.br, x);
    const Vec2 p = Vec2::Lerp(top, bottom, y);
    const float u = std::clamp(0.5f + (x - 0.5f) * du, 0.f, 1.f),
                w = std::clamp(0.5f + (y - 0.5f) * dv, 0.f, 1.f);
    return SDL_Vertex{{p.x, p.y}, {c.r, c.g, c.b, alpha}, {u, w}};
  };
  // A fan from the centre to a little inside the edge, then a pixel and a half of ring that
  // fades out across the edge, so the circle is smooth (the renderer draws no soft edges).
  constexpr int kSteps = 64;
  // Three quarters of a pixel as a share of each side: on a 100-pixel quad the full-alpha ring has
  // radius 49.25 and the clear one 50.75.
  const float ex = 0.75f / q.width(), ey = 0.75f / q.height();
  std::vector<SDL_Vertex> v;
  v.reserve(2 * kSteps + 1);
  v.push_back(vertex(0.5f, 0.5f, c.a));
  for (int i = 0; i < kSteps; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSteps, cs = std::cos(a), sn = std::sin(a);
    v.push_back(vertex(0.5f + (0.5f - ex) * cs, 0.5f + (0.5f - ey) * sn, c.a));
    v.push_back(vertex(0.5f + (0.5f + ex) * cs, 0.5f + (0.5f + ey) * sn, 0));
  }
  // Vertex 0 is the centre, and step i owns 1 + 2i and 2 + 2i. The modulo closes the circle:
  // inner(64) is 1 again, not 129, which is past the end.
  auto inner = [](int i) { return 1 + 2 * (i % kSteps); };
  auto outer = [](int i) { return 2 + 2 * (i % kSteps); };
  std::vector<int> idx;
  idx.reserve(kSteps * 9);
  for (int i = 0; i < kSteps; ++i) {
    for (int k : {0, inner(i), inner(i + 1)}) idx.push_back(k);
    for (int k : {inner(i), outer(i), outer(i + 1)}) idx.push_back(k);
    for (int k : {inner(i), outer(i + 1), inner(i + 1)}) idx.push_back(k);
  }
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
  ++drawCalls;
}

void SdlRenderContext::fillQuad(const ScreenQuad& q, Color col) {
  if (col.a <= 0.002f) return;
  if (fingerprint_) {
    note(5, q, col);
    return;
  }
  if (q.axisAligned) {
    const SDL_FRect r = q.rect();
    if (!visible(r)) return;
    const SDL_Color c = ToSdl(col);
    if (direct_) {
      // The fill lands in the surface at once, so draws still queued in the renderer must be
      // carried out first or they would cover it.
      SDL_RenderFlush(renderer_);
      // Whole pixels, as the software renderer takes a fill's corner and size.
      const SDL_Rect px{static_cast<int>(r.x), static_cast<int>(r.y), std::max(1, static_cast<int>(r.w)),
                        std::max(1, static_cast<int>(r.h))};
      SoftFillBlend(direct_, px, directClip(), c);
      ++drawCalls;
      return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
  } else {
    const SDL_Color c = ToSdl(col);
    SDL_Vertex v[4] = {{{q.tl.x, q.tl.y}, c, {0, 0}},
                       {{q.tr.x, q.tr.y}, c, {1, 0}},
                       {{q.br.x, q.br.y}, c, {1, 1}},
                       {{q.bl.x, q.bl.y}, c, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
  }
  ++drawCalls;
}

// Rounds outward, so a partly covered pixel stays inside the clip: 10.3 to 20.6 becomes 10 to 21.
void SdlRenderContext::pushClip(const SDL_FRect& r) {
  SDL_Rect c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), 0, 0};
  c.w = std::max(0, static_cast<int>(std::ceil(r.x + r.w)) - c.x);
  c.h = std::max(0, static_cast<int>(std::ceil(r.y + r.h)) - c.y);
  if (!clips_.empty()) {
    SDL_Rect out;
    // Without overlap a rectangle of size 0 stays on the stack, so deeper clips intersect with it
    // and remain empty too.
    if (!SDL_IntersectRect(&clips_.back(), &c, &out)) out = {c.x, c.y, 0, 0};
    c = out;
  }
  clips_.push_back(c);
  applyClip();
}

void SdlRenderContext::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlRenderContext::applyClip() {
  if (fingerprint_) {
    // The clip in force from here on (the stack itself is kept for visible()).
    fingerprint_->add(std::uint64_t{6});
    if (!clips_.empty()) {
      const SDL_Rect& c = clips_.back();
      fingerprint_->addInt(c.x), fingerprint_->addInt(c.y), fingerprint_->addInt(c.w),
          fingerprint_->addInt(c.h);
    }
    return;
  }
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Works on a copy, so the stack keeps the true empty rectangle for directClip and later
  // intersections.
  SDL_Rect c = clips_.back();
  // An empty clip must still clip everything: SDL treats a 0-size rect as "no clip".
  if (c.w <= 0 || c.h <= 0) c = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(renderer_, &c);
}

}  // namespace lv
