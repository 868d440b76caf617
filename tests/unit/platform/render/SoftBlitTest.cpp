// Copies and fills drawn straight into the offscreen surface look as the software renderer
// draws them: each case against SDL's own renderer on the same pixels, and a whole frame of
// the offscreen backend drawn both ways.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"
#include "platform/render/SoftBlit.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

Uint32& At(SDL_Surface* s, int x, int y) {
  return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

// A picture with every kind of row: alphas of every sort side by side, a long opaque run
// between partly transparent ones, all opaque, all transparent.
SDL_Surface* Fixture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  const Uint32 alphas[] = {0, 255, 128, 1, 254, 64, 200, 255, 255, 0};
  for (int x = 0; x < 40; ++x) {
    const Uint32 rgb = (static_cast<Uint32>(x * 6) << 16) | (static_cast<Uint32>(255 - x * 5) << 8) | 0x5a;
    At(s, x, 0) = (alphas[x % 10] << 24) | rgb;
    At(s, x, 1) = ((x < 5 ? 0u : x < 25 ? 255u : x < 30 ? 100u : 0u) << 24) | rgb;
    At(s, x, 2) = 0xff000000u | rgb;
    At(s, x, 3) = rgb;
  }
  return s;
}

// What lies under the copy: colours and alphas of every sort, half-transparent ones too.
SDL_Surface* Ground() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 48; ++x)
      At(s, x, y) = (static_cast<Uint32>(y < 4 ? 255 : 90 + x) << 24) | (static_cast<Uint32>(x * 5) << 16) |
                    (static_cast<Uint32>(y * 30) << 8) | static_cast<Uint32>(200 - x * 3);
  return s;
}

struct Diff {
  int most = 0;     // the largest difference of a channel
  int outside = 0;  // pixels that changed where neither drew
  int changed = 0;  // pixels the reference changed
};

// Compares `mine` with `ref`, both drawn on copies of `ground`.
Diff Compare(SDL_Surface* mine, SDL_Surface* ref, SDL_Surface* ground) {
  Diff d;
  for (int y = 0; y < ground->h; ++y)
    for (int x = 0; x < ground->w; ++x) {
      const Uint32 a = At(mine, x, y), b = At(ref, x, y), g = At(ground, x, y);
      if (b != g) ++d.changed;
      if (b == g && a != g) ++d.outside;
      for (int shift = 0; shift < 32; shift += 8)
        d.most = std::max(
            d.most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    }
  return d;
}

TEST(SoftBlit, DrawsAsTheSoftwareRendererDoes) {
  struct Case {
    const char* what;
    int x, y;
    SDL_Rect clip;  // w 0: clips everything
    SDL_Color tint;
    bool blend;
    bool fill;  // a fill of the copy's rect in the tint instead of the copy
  } cases[] = {
      {"a plain copy", 3, 2, {0, 0, 48, 8}, {255, 255, 255, 255}, true, false},
      {"half off the left and top edges", -7, -2, {0, 0, 48, 8}, {255, 255, 255, 255}, true, false},
      {"off the right and bottom edges", 30, 6, {0, 0, 48, 8}, {255, 255, 255, 255}, true, false},
      {"inside a clip", 2, 1, {9, 2, 17, 2}, {255, 255, 255, 255}, true, false},
      {"an empty clip", 2, 1, {9, 2, 0, 0}, {255, 255, 255, 255}, true, false},
      {"tinted", 4, 3, {0, 0, 48, 8}, {200, 90, 30, 255}, true, false},
      {"faded", 4, 3, {0, 0, 48, 8}, {255, 255, 255, 128}, true, false},
      {"tinted, faded and clipped", 4, 3, {6, 0, 20, 8}, {40, 220, 255, 77}, true, false},
      {"not blended", 5, 2, {0, 0, 48, 8}, {255, 255, 255, 255}, false, false},
      {"not blended, tinted and clipped", 5, 2, {0, 3, 30, 8}, {120, 255, 60, 255}, false, false},
      {"a blended fill", 3, 2, {0, 0, 48, 8}, {10, 200, 30, 100}, true, true},
      {"an opaque fill, clipped", -3, 1, {2, 2, 12, 3}, {240, 20, 90, 255}, true, true},
  };
  SDL_Surface* src = Fixture();
  SDL_Surface* ground = Ground();
  std::unique_ptr<SoftPixels> pixels(SoftPixels::From(src));
  ASSERT_NE(pixels, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* mine = SDL_ConvertSurfaceFormat(ground, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* ref = SDL_ConvertSurfaceFormat(ground, SDL_PIXELFORMAT_ARGB8888, 0);
    const SDL_Rect rect{c.x, c.y, src->w, src->h};
    if (c.fill)
      SoftFillBlend(mine, rect, c.clip, c.tint);
    else
      SoftBlit(*pixels, mine, c.x, c.y, c.clip, c.tint, c.blend);

    SDL_Renderer* r = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(r, nullptr);
    // The renderer takes an empty clip for none: one outside the surface clips everything.
    const SDL_Rect clip = c.clip.w > 0 ? c.clip : SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(r, &clip);
    if (c.fill) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
      SDL_RenderFillRect(r, &rect);
    } else {
      SDL_Texture* t = SDL_CreateTextureFromSurface(r, src);
      SDL_SetTextureBlendMode(t, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(t, c.tint.r, c.tint.g, c.tint.b);
      SDL_SetTextureAlphaMod(t, c.tint.a);
      SDL_RenderCopy(r, t, nullptr, &rect);
      SDL_DestroyTexture(t);
    }
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);

    const Diff d = Compare(mine, ref, ground);
    EXPECT_LE(d.most, 3) << "a channel differs by " << d.most;
    EXPECT_EQ(d.outside, 0) << "pixels drawn outside the copy or its clip";
    if (c.clip.w > 0) {
      EXPECT_GT(d.changed, 0) << "the case draws something";
    }
    SDL_FreeSurface(mine);
    SDL_FreeSurface(ref);
  }
  SDL_FreeSurface(ground);
  SDL_FreeSurface(src);
}

SpritePtr Picture(const char* name, Uint32 argb, bool roundCorner) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool corner = roundCorner && (x - 12) * (x - 12) + (y - 12) * (y - 12) > 140;
      const Uint32 a = corner ? 0 : (x + y) % 7 == 0 ? 150 : 255;
      const Uint32 v =
          SDL_MapRGBA(s->format, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8 & 255),
                      static_cast<Uint8>(x * 10), static_cast<Uint8>(a));
      *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) = v;
    }
  auto sprite = std::make_shared<Sprite>(name, s);
  sprite->border = {6, 6, 6, 6};
  return sprite;
}

// One frame of a screen with every kind of drawing: a stretched backdrop, sliced panels, round
// photos, texts in colours, fills, a mask cutting a picture, a faded group and a turned picture
// (which the renderer still draws).
SDL_Surface* DrawFrame(bool direct) {
  EngineOptions o;
  o.clock = std::make_shared<SteppedClock>();
  auto b = std::make_unique<OffscreenBackend>(300, 420);
  OffscreenBackend* backend = b.get();
  backend->setDirectDrawing(direct);
  o.backend = std::move(b);
  Engine engine(std::move(o));
  if (!engine.start()) return nullptr;
  SceneManager::Register("Frame", [](Element& root) {
    root.AddChild("Backdrop")->stretch().add<Image>(Picture("back", 0x204060, false));
    for (int i = 0; i < 4; ++i) {
      Element* panel = root.AddChild("Panel" + std::to_string(i));
      panel->setAnchoredPosition({-60.f + 40 * i, 120.f - 50 * i}).setSizeDelta({150, 70});
      auto* img = panel->add<Image>(Picture("panel", 0xe0c080, true));
      img->type = Image::Type::Sliced;
      img->color = {1, 1 - 0.2f * i, 1, 1 - 0.15f * i};
      Element* label = panel->AddChild("Label");
      label->setSizeDelta({140, 40});
      auto* t = label->add<Text>("Harf " + std::to_string(i) + " Ğİ", 18.f + 3 * i);
      t->color = {0.1f * i, 0.2f, 0.9f - 0.2f * i, 1};
    }
    Element* photo = root.AddChild("Photo");
    photo->setAnchoredPosition({90, -120}).setSizeDelta({80, 80});
    photo->add<Image>(Picture("photo", 0xa02040, false))->round = true;
    Element* veil = root.AddChild("Veil");
    veil->setAnchoredPosition({-40, -60}).setSizeDelta({130, 90});
    veil->add<Image>()->color = {0.9f, 0.1f, 0.2f, 0.4f};
    Element* window = root.AddChild("Window");
    window->setAnchoredPosition({-70, -160}).setSizeDelta({90, 50});
    window->add<Image>()->color = {1, 1, 1, 1};
    window->add<Mask>();
    Element* inner = window->AddChild("Inner");
    inner->setAnchoredPosition({25, 10}).setSizeDelta({80, 80});
    inner->add<Image>(Picture("inner", 0x30c050, true));
    Element* faded = root.AddChild("Faded");
    faded->setAnchoredPosition({60, 170}).setSizeDelta({120, 50});
    faded->add<CanvasGroup>()->alpha = 0.5f;
    faded->add<Image>(Picture("faded", 0x8080ff, true));
    Element* turned = root.AddChild("Turned");
    turned->setAnchoredPosition({100, 40}).setSizeDelta({40, 40});
    turned->rt.localRotation = 20;
    turned->add<Image>(Picture("turned", 0xffa000, true));
  });
  SceneManager::LoadScene("Frame");
  engine.advanceFrames(2, 1.0 / 60);
  return SDL_ConvertSurfaceFormat(backend->surface(), SDL_PIXELFORMAT_ARGB8888, 0);
}

TEST(SoftBlit, AFrameDrawnStraightIntoTheSurfaceLooksAsTheRendererDrawsIt) {
  SDL_Surface* mine = DrawFrame(true);
  SDL_Surface* ref = DrawFrame(false);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(ref, nullptr);
  int most = 0, differ = 0, drawn = 0;
  const Uint32 clear = 0xff000000u | (11u << 16) | (24u << 8) | 40u;  // the backend's clear colour
  for (int y = 0; y < ref->h; ++y)
    for (int x = 0; x < ref->w; ++x) {
      const Uint32 a = At(mine, x, y), b = At(ref, x, y);
      if (b != clear) ++drawn;
      int d = 0;
      for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
      if (d > 3) {
        if (differ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs by " << d;
        ++differ;
      }
      most = std::max(most, d);
    }
  EXPECT_EQ(differ, 0) << "most " << most;
  EXPECT_GT(drawn, ref->w * ref->h * 9 / 10) << "the frame shows the screen";
  SDL_FreeSurface(mine);
  SDL_FreeSurface(ref);
}

}  // namespace
}  // namespace lv
