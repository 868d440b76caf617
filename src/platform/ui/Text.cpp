#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Element.h"
#include "platform/render/SdlRenderContext.h"
#include "platform/render/TextRenderer.h"

namespace lv {

namespace {
int HAlign(TextAnchor a) { return static_cast<int>(a) % 3; }
int VAlign(TextAnchor a) { return static_cast<int>(a) / 3; }  // 0 upper, 1 middle, 2 lower

TextKey KeyFor(const Text& t, float size, float scale, float rectWidthPx,
               const std::string* shown = nullptr) {
  TextKey k;
  k.text = shown ? *shown : t.text;
  k.pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
  k.style = t.fontStyle;
  k.richText = t.richText;
  k.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::floor(rectWidthPx + 0.5f))) : 0;
  k.align = HAlign(t.alignment);
  k.lineSpacing = t.lineSpacing;
  return k;
}
// Starts of the UTF-8 characters of `s` (and its end), so that a cut never splits one.
std::vector<size_t> CharacterStarts(const std::string& s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(s.size());
  return out;
}

// The longest start of the text that fits `widthPx` at `size` with "…" after it.
std::string CutToFit(const Text& t, float size, float scale, float widthPx) {
  const std::vector<size_t> starts = CharacterStarts(t.text);
  auto cut = [&](size_t n) {
    std::string s = t.text.substr(0, starts[n]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + "\u2026";
  };
  auto fits = [&](size_t n) {
    const std::string s = cut(n);
    return TextRenderer::Measure(KeyFor(t, size, scale, widthPx, &s)).width <= widthPx + 0.5f;
  };
  size_t lo = 0, hi = starts.size() - 1;  // characters kept
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return cut(lo);
}
}  // namespace

std::string Text::shownText(float scale) const {
  if (!ellipsis || wrap || text.empty() || !element()) return text;
  const float widthPx = element()->size().x * scale;
  const float smallest = bestFit ? minSize : fontSize;
  if (TextRenderer::Measure(KeyFor(*this, smallest, scale, widthPx)).width <= widthPx + 0.5f) return text;
  return CutToFit(*this, smallest, scale, widthPx);
}

Vec2 Text::preferredSize(float scale) const {
  const float w = element() ? element()->size().x * scale : 0;
  const TextSize s = TextRenderer::Measure(KeyFor(*this, fontSize, scale, w));
  return {s.width / scale, s.height / scale};
}

void Text::OnRender(RenderContext& base, const RenderState& st) {
  auto* ctx = dynamic_cast<SdlRenderContext*>(&base);
  if (!ctx || !element() || text.empty()) return;
  Color tint{color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
             color.a * stateTint.a * st.alpha};
  if (tint.a <= 0.002f) return;
  const float scale = ctx->scale();
  const ScreenQuad q = ctx->quadOf(*element());
  const SDL_FRect r = q.rect();
  float size = fontSize;
  const std::string shown = shownText(scale);
  if (shown != text) {
    size = bestFit ? minSize : fontSize;  // cut at the smallest size, so that most of it shows
  } else if (bestFit) {
    // Largest whole size (in pixels) that fits; sizes are tried by bisection.
    int lo = std::max(1, static_cast<int>(std::floor(minSize * scale)));
    int hi = std::max(lo, static_cast<int>(std::floor(maxSize * scale)));
    auto fitsAt = [&](int px) {
      const TextSize s = TextRenderer::Measure(KeyFor(*this, px / scale, 1.f, r.w));
      return s.height <= r.h + 0.5f && s.width <= r.w + 0.5f;
    };
    if (!fitsAt(lo)) {
      hi = lo;
    } else {
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fitsAt(mid))
          lo = mid;
        else
          hi = mid - 1;
      }
    }
    size = lo / scale;
  }
  shownSize_ = size;
  SpritePtr block = TextRenderer::Render(KeyFor(*this, size, scale, r.w, &shown));
  if (!block) return;
  const float w = static_cast<float>(block->pixelWidth()), h = static_cast<float>(block->pixelHeight());
  const int ha = HAlign(alignment), va = VAlign(alignment);
  const float x = ha == 0 ? r.x : ha == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w;
  const float y = va == 0 ? r.y : va == 1 ? r.y + (r.h - h) / 2 : r.y + r.h - h;
  // Whole pixels keep the glyphs sharp when the block is drawn unscaled.
  const SDL_FRect dst{std::round(x), std::round(y), w, h};
  ctx->drawSpriteAt(*block, dst, tint, q.axisAligned ? 0 : q.angle);
}

}  // namespace lv
