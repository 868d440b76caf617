#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/SdlRenderContext.h"
#include "platform/render/TextRenderer.h"

namespace lv {

namespace {
int HAlign(TextAnchor a) { return static_cast<int>(a) % 3; }
int VAlign(TextAnchor a) { return static_cast<int>(a) / 3; }  // 0 upper, 1 middle, 2 lower

float ScaleOr(float scale) {
  if (scale > 0) return scale;
  const float s = Screen::canvasScale();
  return s > 0 ? s : 1;
}

// The smallest pixel size at this scale (whole pixels, never below the legible size).
int SmallestPixels(float scale) {
  return std::max(1, static_cast<int>(std::ceil(kSmallestTextSize * scale - 0.01f)));
}

// Starts of the UTF-8 characters of `s` (and its end), so that a cut never splits one.
std::vector<size_t> CharacterStarts(const std::string& s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(s.size());
  return out;
}

std::string CutAfter(const std::string& text, size_t end) {
  std::string s = text.substr(0, end);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  return s + "\u2026";
}
}  // namespace

const Text::Fit& Text::fitAt(float scale) const {
  FitInputs in{text,      fontSize, minSize,  maxSize, lineSpacing, scale, fontStyle,
               alignment, wrap,     richText, bestFit, ellipsis,    0,     0};
  if (const Element* e = element()) {
    const Vec2 size = e->size();
    in.widthPx = std::max(1, static_cast<int>(std::floor(size.x * scale + 0.5f)));
    in.heightPx = std::max(1, static_cast<int>(std::floor(size.y * scale + 0.5f)));
  }
  if (!fitKnown_ || !(in == fitFor_)) {
    fit_ = computeFit(in);
    fitFor_ = std::move(in);
    fitKnown_ = true;
  }
  return fit_;
}

Text::Fit Text::computeFit(const FitInputs& in) const {
  Fit out;
  const int floorPx = SmallestPixels(in.scale);
  TextKey key;
  key.style = in.style;
  key.richText = in.richText;
  key.wrapWidth = in.wrap ? in.widthPx : 0;
  key.align = HAlign(in.alignment);
  key.lineSpacing = in.lineSpacing;
  auto measure = [&](const std::string& s, int px) {
    key.text = s;
    key.pixelSize = px;
    return TextRenderer::Measure(key);
  };
  auto inside = [&](const TextSize& s) { return s.width <= in.widthPx && s.height <= in.heightPx; };
  // Best fit: the largest whole pixel size between minSize and maxSize that fits, by bisection.
  const int largest =
      std::max(floorPx, in.bestFit ? static_cast<int>(std::floor(in.maxSize * in.scale + 0.01f))
                                   : static_cast<int>(std::lround(in.fontSize * in.scale)));
  const int smallest =
      in.bestFit ? std::clamp(static_cast<int>(std::floor(in.minSize * in.scale + 0.01f)), floorPx, largest)
                 : largest;
  int px = smallest;
  if (in.text.empty()) {
    out.pixelSize = largest;
    return out;
  }
  if (in.bestFit && inside(measure(in.text, smallest))) {
    int lo = smallest, hi = largest;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (inside(measure(in.text, mid)))
        lo = mid;
      else
        hi = mid - 1;
    }
    px = lo;
  }
  out.pixelSize = px;
  out.shown = in.text;
  TextSize block = measure(in.text, px);
  if (in.ellipsis && !inside(block)) {
    // The longest start of the text that fits with "…" after it.
    const std::vector<size_t> starts = CharacterStarts(in.text);
    size_t lo = 0, hi = starts.size() - 1;  // characters kept
    while (lo < hi) {
      const size_t mid = (lo + hi + 1) / 2;
      if (inside(measure(CutAfter(in.text, starts[mid]), px)))
        lo = mid;
      else
        hi = mid - 1;
    }
    out.shown = CutAfter(in.text, starts[lo]);
    block = measure(out.shown, px);
  }
  out.width = block.width;
  out.height = block.height;
  out.fits = inside(block);
  return out;
}

std::string Text::shownText(float scale) const {
  if (!element()) return text;
  return fitAt(ScaleOr(scale)).shown;
}

int Text::shownPixelSize(float scale) const { return fitAt(ScaleOr(scale)).pixelSize; }

bool Text::fits(float scale) const {
  if (!element() || text.empty()) return true;
  return fitAt(ScaleOr(scale)).fits;
}

bool Text::drawnLastFrame() const { return drawnFrame_ >= Time::frameCount() - 1; }

Vec2 Text::preferredSize(float canvasScale) const {
  const float scale = ScaleOr(canvasScale);
  const float w = element() ? element()->size().x * scale : 0;
  TextKey k;
  k.text = text;
  k.pixelSize = std::max(SmallestPixels(scale), static_cast<int>(std::lround(fontSize * scale)));
  k.style = fontStyle;
  k.richText = richText;
  k.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(w + 0.5f))) : 0;
  k.align = HAlign(alignment);
  k.lineSpacing = lineSpacing;
  const TextSize s = TextRenderer::Measure(k);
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
  const Fit& fit = fitAt(scale);
  shownSize_ = fit.pixelSize / scale;
  TextKey key;
  key.text = fit.shown;
  key.pixelSize = fit.pixelSize;
  key.style = fontStyle;
  key.richText = richText;
  key.wrapWidth = wrap ? fitFor_.widthPx : 0;
  key.align = HAlign(alignment);
  key.lineSpacing = lineSpacing;
  SpritePtr block = TextRenderer::Render(key);
  if (!block) return;
  // The text is laid out in the element's own pixels; a scaled element (a popup growing in)
  // draws that block scaled with it, placed in its rect as the alignment says.
  const float laidOut = element()->size().x * scale;
  const float zoom = laidOut > 0 ? r.w / laidOut : 1.f;
  const bool unscaled = std::fabs(zoom - 1) < 0.002f;
  const float w = static_cast<float>(block->pixelWidth()) * (unscaled ? 1 : zoom);
  const float h = static_cast<float>(block->pixelHeight()) * (unscaled ? 1 : zoom);
  const int ha = HAlign(alignment), va = VAlign(alignment);
  const float x = ha == 0 ? r.x : ha == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w;
  const float y = va == 0 ? r.y : va == 1 ? r.y + (r.h - h) / 2 : r.y + r.h - h;
  // Whole pixels keep the glyphs sharp when the block is drawn unscaled.
  const SDL_FRect dst{std::round(x), std::round(y), w, h};
  if (ctx->visible(dst)) drawnFrame_ = Time::frameCount();
  ctx->drawSpriteAt(*block, dst, tint, q.axisAligned ? 0 : q.angle);
}

}  // namespace lv
