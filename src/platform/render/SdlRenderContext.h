// Drawing with an SDL renderer (used by the sdl and offscreen backends): textured quads with
// tint and alpha, nine-slice, fills, rotated quads, and a clip stack for masks. Components that
// draw (Image, Text) cast the engine's RenderContext to this type.
//
// With a FrameFingerprint the context draws nothing: every call only adds what it would draw
// to the fingerprint, so a backend can tell whether a frame differs from the last one it drew
// without drawing it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Render.h"

namespace lv {

class Element;
class SoftPixels;
class Sprite;

// An element's rectangle on the screen: corners in pixels (y-down) and whether it is upright.
struct ScreenQuad {
  Vec2 tl, tr, br, bl;
  bool axisAligned = true;
  float angle = 0;         // degrees, clockwise on screen
  SDL_FRect rect() const;  // the upright rectangle (before rotation) centred on the quad
  float width() const { return (tr - tl).length(); }
  float height() const { return (bl - tl).length(); }
};

// A 64-bit hash of what a frame draws, in order.
class FrameFingerprint {
 public:
  void add(std::uint64_t v) {
    h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
    h_ *= 0xff51afd7ed558ccdull;
  }
  void add(float v);
  void addInt(int v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
  void add(Vec2 v) { add(v.x), add(v.y); }
  void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
  void add(const SDL_FRect& r) { add(r.x), add(r.y), add(r.w), add(r.h); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

class SdlRenderContext : public RenderContext {
 public:
  // direct: the renderer's own target surface (a software renderer's), into which upright
  // copies of whole pixels and fills are drawn straight (SoftBlit) rather than by the renderer.
  SdlRenderContext(SDL_Renderer* renderer, const CanvasMapping& canvas,
                   FrameFingerprint* fingerprint = nullptr, SDL_Surface* direct = nullptr);
  ~SdlRenderContext() override;

  SDL_Renderer* renderer() const { return renderer_; }
  float scale() const { return canvas.scale; }

  ScreenQuad quadOf(const Element& e) const;
  // False when the rectangle lies wholly outside the current clip (nothing to draw).
  bool visible(const SDL_FRect& r) const;

  // A texture (or part of it) into an upright or rotated rectangle, tinted.
  void drawTexture(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, Color tint, float angle = 0);
  // The sprite's own texture into an upright or rotated rectangle, tinted (text blocks).
  void drawSpriteAt(Sprite& sprite, const SDL_FRect& dst, Color tint, float angle = 0);
  // The sprite stretched over the quad; nine-slice when it has a border and sliced is on.
  void drawSprite(Sprite& sprite, const ScreenQuad& q, Color tint, bool sliced, float borderScale = 1.f);
  // Part of the sprite: u0..u1, v0..v1 in 0..1 of the source, drawn in the same part of the quad.
  void drawSpritePart(Sprite& sprite, const ScreenQuad& q, Color tint, float u0, float v0, float u1,
                      float v1);
  // A pie of the sprite: fraction 0..1 of a full turn, clockwise from 12 o'clock (or the reverse).
  void drawSpriteRadial(Sprite& sprite, const ScreenQuad& q, Color tint, float fraction, bool clockwise);
  // The sprite inside the ellipse of the quad, cut around its centre to the quad's aspect.
  void drawSpriteRound(Sprite& sprite, const ScreenQuad& q, Color tint);
  void fillQuad(const ScreenQuad& q, Color c);

  // Masks: the clip is the intersection of everything pushed.
  void pushClip(const SDL_FRect& screenRect);
  void popClip();

  int drawCalls = 0;

 private:
  void applyClip();
  void note(int kind, const ScreenQuad& q, Color tint);
  // Draws p at d's whole-pixel corner straight into the target surface; false when p is null.
  bool blitDirect(const SoftPixels* p, const SDL_FRect& d, Color tint, bool blend);
  SDL_Rect directClip() const;
  SDL_Renderer* renderer_;
  FrameFingerprint* fingerprint_;
  SDL_Surface* direct_;
  std::vector<SDL_Rect> clips_;
  bool software_ = false;
};

}  // namespace lv
