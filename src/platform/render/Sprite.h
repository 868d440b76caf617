// Sprites: pictures held as SDL surfaces (drawn by code at start-up or decoded from files), with a
// nine-slice border for panels and buttons, uploaded to the renderer's textures on first use.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lv {

class SoftPixels;

class Sprite {
 public:
  // Takes ownership of the surface. pixelsPerUnit: how many pixels one layout unit has in it.
  Sprite(std::string name, SDL_Surface* surface, float pixelsPerUnit = 1.f);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  const std::string& name() const { return name_; }
  // Unique per sprite ever made (its pixels never change), to tell pictures apart in a frame's
  // fingerprint even when a new sprite takes the address of a freed one.
  std::uint64_t serial() const { return serial_; }
  SDL_Surface* surface() const { return surface_; }
  int pixelWidth() const { return surface_ ? surface_->w : 0; }
  int pixelHeight() const { return surface_ ? surface_->h : 0; }
  float pixelsPerUnit() const { return ppu_; }
  // Every pixel fully opaque: it can be copied without blending.
  bool opaque() const { return opaque_; }
  float width() const { return pixelWidth() / ppu_; }    // in layout units
  float height() const { return pixelHeight() / ppu_; }  // in layout units

  // Nine-slice border in pixels of the surface: left, top, right, bottom.
  struct Border {
    int l = 0, t = 0, r = 0, b = 0;
    bool empty() const { return l == 0 && t == 0 && r == 0 && b == 0; }
  };
  Border border;

  // The texture for this renderer (created on first use; recreated for a new renderer).
  SDL_Texture* texture(SDL_Renderer* renderer);
  // The texture already scaled to w x h pixels, for renderers that scale slowly (software):
  // scaled once, then every frame is a plain copy (up to kMostScaledPixels, a full-screen
  // background at 1440 x 3200 and beyond; else texture()).
  SDL_Texture* textureAt(SDL_Renderer* renderer, int w, int h);
  static constexpr int kMostScaledPixels = 2560 * 4096;
  // The part of the sprite at w : h around its centre, scaled smoothly to w x h pixels and cut
  // to the ellipse of that rect with an antialiased edge (player photos drawn round); null when
  // it cannot be made.
  SDL_Texture* roundTextureAt(SDL_Renderer* renderer, int w, int h);
  // The nine-slice picture composed at w x h pixels once, the source's borders drawn between
  // the columns cutX (left, right) and the rows cutY (top, bottom), for the same renderers; a
  // plain copy every frame after that. Null when it cannot be made (the caller slices itself).
  SDL_Texture* slicedAt(SDL_Renderer* renderer, int w, int h, const int cutX[2], const int cutY[2]);

  // The same pictures as pixels that SoftBlit copies into a surface (the offscreen backend),
  // kept as the textures are: whole at w x h (scaled smoothly unless that is the sprite's own
  // size), round, and nine-slice. Null when they cannot be made.
  const SoftPixels* softAt(int w, int h);
  const SoftPixels* softRoundAt(int w, int h);
  const SoftPixels* softSlicedAt(int w, int h, const int cutX[2], const int cutY[2]);

  // A renderer that goes away destroys its textures; call this so that no sprite keeps a stale one.
  static void RendererDestroyed();

 private:
  std::string name_;
  std::uint64_t serial_;
  SDL_Surface* surface_;
  float ppu_;
  bool opaque_ = false;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* textureRenderer_ = nullptr;
  unsigned generation_ = 0;
  struct Scaled {
    int w, h;
    SDL_Texture* texture;
    int cuts[4] = {-1, -1, -1, -1};    // nine-slice columns and rows; -1: scaled whole; -2: round
    std::shared_ptr<SoftPixels> soft;  // instead of the texture, for SoftBlit
  };
  // The kept texture of that size and cuts (the most recently used last), or null.
  SDL_Texture* findScaled(SDL_Renderer* renderer, int w, int h, const int cuts[4]);
  const SoftPixels* findSoft(int w, int h, const int cuts[4]);
  Scaled* find(int w, int h, const int cuts[4], bool soft);
  void keepScaled(const Scaled& s);
  // The sprite at w x h as a new surface (the caller frees), or null: scaled whole, cut round,
  // or composed from its nine slices.
  SDL_Surface* scaledSurface(int w, int h) const;
  SDL_Surface* roundSurface(int w, int h) const;
  SDL_Surface* slicedSurface(int w, int h, const int cutX[2], const int cutY[2]) const;
  SDL_Texture* keepTexture(SDL_Renderer* renderer, SDL_Surface* made, int w, int h, const int cuts[4]);
  const SoftPixels* keepSoft(SoftPixels* made, int w, int h, const int cuts[4]);
  std::vector<Scaled> scaled_;
  SDL_Renderer* scaledRenderer_ = nullptr;
  unsigned scaledGeneration_ = 0;
  void dropScaled();
};

using SpritePtr = std::shared_ptr<Sprite>;

// Named sprites of the running client: the art factory fills it, layouts read from it.
class SpriteLibrary {
 public:
  static SpriteLibrary& Instance();

  void Add(const SpritePtr& sprite);
  // The named sprite, or null when there is none.
  SpritePtr Get(const std::string& name) const;
  bool Has(const std::string& name) const;
  size_t Count() const;
  void Clear();
  template <class F>
  void ForEach(F&& f) const {
    std::lock_guard lock(mutex_);
    for (const auto& [name, sprite] : sprites_) f(sprite);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, SpritePtr> sprites_;
};

}  // namespace lv
