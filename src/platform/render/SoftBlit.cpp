/*
 * Blends 32-bit ARGB pictures and flat colours into a surface by writing its pixels directly. A
 * picture is scanned once into spans of opaque and mixed pixels, row by row; a blending SoftBlit
 * then walks the spans of the rows left after clipping, so clear pixels cost nothing and untinted
 * opaque ones are plain memory copies. The alpha of a picture must therefore not change once its
 * SoftPixels is built. The target must hold 32-bit pixels with alpha in the top byte, then red,
 * green and blue.
 */
#include "platform/render/SoftBlit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv {

namespace {

// x * y / 255 for bytes, as SDL's blitters divide.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y) { return x * y / 255; }

// An ARGB pixel over another, SDL's per-pixel alpha blend of an untinted copy (green apart from
// red and blue, which go in parallel).
inline std::uint32_t BlendPlain(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t alpha = s >> 24;
  std::uint32_t rb = d & 0xff00ffu;
  // The unsigned difference wraps when the destination is brighter, and the mask drops the surplus
  // high bits, so one expression serves both directions. A red of 200 over 100 at alpha 128 gives
  // 100 + (100 * 128 >> 8) = 150.
  rb = (rb + (((s & 0xff00ffu) - rb) * alpha >> 8)) & 0xff00ffu;
  std::uint32_t g = d & 0xff00u;
  g = (g + (((s & 0xff00u) - g) * alpha >> 8)) & 0xff00u;
  const std::uint32_t da = alpha + ((d >> 24) * (alpha ^ 0xffu) >> 8);
  return rb | g | (da << 24);
}

// n pixels of a partly transparent span over the destination, untinted.
inline void BlendPlainRun(const std::uint32_t* p, std::uint32_t* d, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Four at a time, each channel in 16 bits: d + ((s - d) * alpha >> 8) for the colours (the
  // product's low 16 bits hold what the shift needs), alpha + (da * (255 - alpha) >> 8) for the
  // alpha, and an opaque pixel copied as it is; the same as BlendPlain, pixel by pixel.
  const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
  // Lanes 3 and 7 hold the alphas of the two pixels in a half; alphaLanes takes those from the
  // alpha formula and the rest from the colour one.
  const __m128i low8 = _mm_set1_epi16(0xff), alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  auto half = [&](__m128i s, __m128i dst) {
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i colour =
        _mm_and_si128(_mm_add_epi16(dst, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, dst), a), 8)), low8);
    const __m128i alpha = _mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(low8, a)), 8));
    return _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i sa = _mm_and_si128(s, alphaBits);
    const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero));
    if (none == 0xffff) continue;
    const __m128i opaque = _mm_cmpeq_epi32(sa, alphaBits);
    auto* at = reinterpret_cast<__m128i*>(d + i);
    if (_mm_movemask_epi8(opaque) == 0xffff) {
      _mm_storeu_si128(at, s);
      continue;
    }
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(dst, zero)),
                                           half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(dst, zero)));
    // Opaque pixels come from the source unchanged, because the formula would lose a level: 200
    // over 100 at alpha 255 gives 199.
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed)));
  }
#endif
  // The last one to three pixels, or the whole run without SSE2.
  for (; i < n; ++i) {
    const std::uint32_t v = p[i], alpha = v >> 24;
    if (alpha == 255)
      d[i] = v;
    else if (alpha != 0)
      d[i] = BlendPlain(v, d[i]);
  }
}

// Multiplying by 255 and dividing by 255 changes nothing, so the flags save the divisions without
// affecting the result.
struct Tint {
  std::uint32_t r, g, b, a;
  bool color, alpha;  // whether the colour or the alpha changes anything
};

// A tinted pixel: its colour multiplied by the tint, its alpha by the tint's alpha.
inline void Modulate(std::uint32_t s, const Tint& t, std::uint32_t& sa, std::uint32_t& sr, std::uint32_t& sg,
                     std::uint32_t& sb) {
  sa = s >> 24;
  sr = (s >> 16) & 0xffu;
  sg = (s >> 8) & 0xffu;
  sb = s & 0xffu;
  if (t.color) {
    sr = Mul255(sr, t.r);
    sg = Mul255(sg, t.g);
    sb = Mul255(sb, t.b);
  }
  if (t.alpha) sa = Mul255(sa, t.a);
}

// A tinted pixel over another, as SDL's generic blitter blends one: the source premultiplied,
// then added to the destination's remaining share.
inline std::uint32_t BlendTinted(std::uint32_t s, std::uint32_t d, const Tint& t) {
  std::uint32_t sa, sr, sg, sb;
  Modulate(s, t, sa, sr, sg, sb);
  if (sa == 0) return d;
  // A red of 200 at alpha 128 over an opaque 100 becomes 100, the destination keeps 127 * 100 /
  // 255 = 49, and the sum is 149. No channel can pass 255, as the two shares are at most sa and
  // 255 - sa.
  if (sa < 255) {
    sr = Mul255(sr, sa);
    sg = Mul255(sg, sa);
    sb = Mul255(sb, sa);
  }
  const std::uint32_t k = 255 - sa;
  const std::uint32_t dr = Mul255(k, (d >> 16) & 0xffu) + sr, dg = Mul255(k, (d >> 8) & 0xffu) + sg,
                      db = Mul255(k, d & 0xffu) + sb, da = Mul255(k, d >> 24) + sa;
  return (da << 24) | (dr << 16) | (dg << 8) | db;
}

// Not premultiplied: the result replaces the destination instead of being added to it.
inline std::uint32_t Tinted(std::uint32_t s, const Tint& t) {
  std::uint32_t sa, sr, sg, sb;
  Modulate(s, t, sa, sr, sg, sb);
  return (sa << 24) | (sr << 16) | (sg << 8) | sb;
}

// [x0, x1) x [y0, y1) of the target that a w x h picture at (x, y) covers inside the clip.
bool Covered(const SDL_Surface* target, int x, int y, int w, int h, const SDL_Rect& clip, SDL_Rect* out) {
  // The target's bounds apply even when the clip is larger. A picture 50 wide at x = -10, with a
  // clip of 0 to 100 on an 80-pixel target, covers 0 to 40.
  if (clip.w <= 0 || clip.h <= 0) return false;
  const int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
  const int x1 = std::min({x + w, clip.x + clip.w, target->w});
  const int y1 = std::min({y + h, clip.y + clip.h, target->h});
  if (x0 >= x1 || y0 >= y1) return false;
  *out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The pitch is in bytes and may include padding, so the row is found in bytes before the cast to
// pixels.
inline std::uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
}
inline const std::uint32_t* Row(const SDL_Surface* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * s->pitch);
}

}  // namespace

// Row y's spans lie between entries y and y + 1 of rowStart_, hence the extra entry at the end; a
// wholly clear row has two equal ones. Clear runs get no span and only unset opaque_.
SoftPixels::SoftPixels(SDL_Surface* argb, bool owns) : surface_(argb), owns_(owns) {
  const int w = surface_->w, h = surface_->h;
  rowStart_.reserve(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y) {
    rowStart_.push_back(static_cast<std::uint32_t>(spans_.size()));
    const std::uint32_t* row = Row(surface_, y);
    int x = 0;
    while (x < w) {
      const std::uint32_t a = row[x] >> 24;
      int end = x + 1;
      if (a == 0) {
        while (end < w && (row[end] >> 24) == 0) ++end;
        opaque_ = false;
      } else if (a == 255) {
        while (end < w && (row[end] >> 24) == 255) ++end;
        spans_.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(end), Kind::Opaque});
      } else {
        // A partly transparent run takes in short opaque stretches (a glyph's stem) rather than
        // breaking into many tiny spans.
        while (end < w) {
          const std::uint32_t b = row[end] >> 24;
          if (b == 0) break;
          if (b == 255) {
            int run = end;
            while (run < w && (row[run] >> 24) == 255) ++run;
            // Alphas 128, five times 255, then 64 make one mixed span of 7 pixels. With twenty
            // times 255 the span ends here, and the outer loop starts an opaque one.
            if (run - end >= 16) break;
            end = run;
            continue;
          }
          ++end;
        }
        opaque_ = false;
        spans_.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(end), Kind::Mixed});
      }
      x = end;
    }
  }
  rowStart_.push_back(static_cast<std::uint32_t>(spans_.size()));
}

SoftPixels::~SoftPixels() {
  if (owns_) SDL_FreeSurface(surface_);
}

SoftPixels* SoftPixels::From(SDL_Surface* s) {
  // Spans store columns in 16 bits, which limits the width, and pixels are read without locking
  // the surface.
  if (!s || s->w <= 0 || s->h <= 0 || s->w > 0xffff || SDL_MUSTLOCK(s)) return nullptr;
  // The surface is borrowed here, so it must outlive the result.
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return new SoftPixels(s, false);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  return argb ? new SoftPixels(argb) : nullptr;
}

SoftPixels* SoftPixels::Take(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && s->w > 0 && s->h > 0 && s->w <= 0xffff &&
      !SDL_MUSTLOCK(s))
    return new SoftPixels(s, true);
  // Takes over s even on failure. An ARGB surface that From could borrow has already been returned
  // above, so what comes back here is a converted copy or null, and s can be freed.
  SoftPixels* p = From(s);
  SDL_FreeSurface(s);
  return p;
}

void SoftBlit(const SoftPixels& src, SDL_Surface* target, int x, int y, const SDL_Rect& clip, SDL_Color tint,
              bool blend) {
  if (!target || tint.a == 0) return;
  SDL_Rect c;
  if (!Covered(target, x, y, src.width(), src.height(), clip, &c)) return;
  const Tint t{tint.r,       tint.g, tint.b, tint.a, tint.r != 255 || tint.g != 255 || tint.b != 255,
               tint.a != 255};
  const bool plain = !t.color && !t.alpha;
  const SDL_Surface* from = src.surface();
  for (int ty = c.y; ty < c.y + c.h; ++ty) {
    const int sy = ty - y;
    const std::uint32_t* s = Row(from, sy);
    std::uint32_t* row = Row(target, ty);
    // A picture at x = -10 whose visible part is target columns 0 to 40 is read from source
    // columns 10 to 50.
    const int lo = c.x - x, hi = c.x + c.w - x;  // source columns
    // Without blending the spans are ignored: clear pixels overwrite the target as well.
    if (!blend) {
      if (plain) {
        std::memcpy(row + c.x, s + lo, static_cast<size_t>(hi - lo) * 4);
      } else {
        for (int i = lo; i < hi; ++i) row[i + x] = Tinted(s[i], t);
      }
      continue;
    }
    for (const SoftPixels::Span* span = src.rowBegin(sy); span != src.rowEnd(sy); ++span) {
      const int a = std::max<int>(span->x0, lo), b = std::min<int>(span->x1, hi);
      if (a >= b) {
        // Spans run from left to right, so the first one starting past the clip ends the row.
        if (span->x0 >= hi) break;
        continue;
      }
      std::uint32_t* d = row + (a + x);
      const std::uint32_t* p = s + a;
      const int n = b - a;
      if (plain) {
        if (span->kind == SoftPixels::Kind::Opaque) {
          std::memcpy(d, p, static_cast<size_t>(n) * 4);
        } else {
          BlendPlainRun(p, d, n);
        }
      } else {
        for (int i = 0; i < n; ++i) d[i] = BlendTinted(p[i], d[i], t);
      }
    }
  }
}

void SoftFillBlend(SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color col) {
  if (!target || col.a == 0) return;
  SDL_Rect c;
  if (!Covered(target, rect.x, rect.y, rect.w, rect.h, clip, &c)) return;
  // The colour is premultiplied once for the whole fill. White at alpha 64 over opaque black gives
  // 64 in each colour, and the alpha stays 191 + 64 = 255.
  const std::uint32_t a = col.a, k = 255 - a;
  const std::uint32_t r = Mul255(col.r, a), g = Mul255(col.g, a), b = Mul255(col.b, a);
  for (int ty = c.y; ty < c.y + c.h; ++ty) {
    std::uint32_t* d = Row(target, ty);
    for (int i = c.x; i < c.x + c.w; ++i) {
      const std::uint32_t p = d[i];
      d[i] = ((Mul255(k, p >> 24) + a) << 24) | ((Mul255(k, (p >> 16) & 0xffu) + r) << 16) |
             ((Mul255(k, (p >> 8) & 0xffu) + g) << 8) | (Mul255(k, p & 0xffu) + b);
    }
  }
}

}  // namespace lv
