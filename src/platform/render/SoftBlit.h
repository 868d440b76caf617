// Copies of pictures straight into a 32-bit ARGB surface, for the offscreen backend, where
// SDL's software renderer would blend every pixel of every copy one by one (and through its
// slowest path when the copy is tinted). A picture is looked at once when it is kept: each row
// is split into spans that are fully transparent (skipped), fully opaque (copied row by row)
// or partly transparent (blended). Blending follows SDL's own formulas, so a frame drawn this
// way looks like one drawn by the renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace lv {

class SoftPixels {
 public:
  // The surface must be SDL_PIXELFORMAT_ARGB8888 and its pixels must not change; owns: freed
  // with this.
  explicit SoftPixels(SDL_Surface* argb, bool owns = true);
  ~SoftPixels();
  SoftPixels(const SoftPixels&) = delete;
  SoftPixels& operator=(const SoftPixels&) = delete;

  // `s` read in place when it is ARGB8888, else a copy in that format (s itself is left
  // alone, and must outlive the result when read in place); null when it cannot be made.
  static SoftPixels* From(SDL_Surface* s);
  // The same, owning `s` (freed here when it is not kept).
  static SoftPixels* Take(SDL_Surface* s);

  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  SDL_Surface* surface() const { return surface_; }
  bool opaque() const { return opaque_; }

  enum class Kind : std::uint8_t { Opaque, Mixed };
  struct Span {
    std::uint16_t x0, x1;  // [x0, x1) of the row
    Kind kind;
  };
  // The spans of row y that are not fully transparent, left to right.
  const Span* rowBegin(int y) const { return spans_.data() + rowStart_[static_cast<size_t>(y)]; }
  const Span* rowEnd(int y) const { return spans_.data() + rowStart_[static_cast<size_t>(y) + 1]; }

 private:
  SDL_Surface* surface_;
  bool owns_;
  bool opaque_ = true;
  std::vector<Span> spans_;
  std::vector<std::uint32_t> rowStart_;
};

// Draws `src` with its top-left corner at (x, y) into `target` (ARGB8888, unlocked), inside
// `clip`, each pixel multiplied by `tint` (r, g, b, a as 0..255). blend false: the pixels
// replace what is there (as SDL_BLENDMODE_NONE), else alpha blending (SDL_BLENDMODE_BLEND).
void SoftBlit(const SoftPixels& src, SDL_Surface* target, int x, int y, const SDL_Rect& clip, SDL_Color tint,
              bool blend);

// Fills `rect` of `target` inside `clip` with a colour blended over what is there.
void SoftFillBlend(SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color c);

}  // namespace lv
