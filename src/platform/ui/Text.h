// Text: a label drawn with DejaVu Sans in its element's rect. Size in layout units, style,
// colour with alpha, alignment in the rect, wrapping at the rect's width, best fit (the largest
// size between minSize and maxSize that fits the rect), and <b>/<i> tags only when richText is
// on. Leave richText off for anything another player wrote (names, chat): it never formats.
//
// Everything is measured, fitted and wrapped in the pixels it is drawn in (the canvas's scale),
// never in layout units: glyph widths do not scale linearly with the size, so a text that fits
// at 480 wide can run out of its rect at 1080 wide when measured in units. No text is drawn
// below kSmallestTextSize, whatever its minSize or fontSize says.
#pragma once

#include <string>

#include "platform/engine/Graphic.h"
#include "platform/render/Fonts.h"
#include "platform/ui/TintTarget.h"

namespace lv {

// The smallest size any text is drawn at, in layout units: 11 pixels on a 540 pixel wide
// screen, and as much bigger as the canvas is scaled.
inline constexpr float kSmallestTextSize = 11.f * 480.f / 540.f;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic, public TintTarget {
 public:
  void setStateTint(Color c) override { stateTint = c; }
  Color stateTint = Color::White();  // set by ButtonTint, multiplies the colour
  Text() { raycastTarget = false; }
  explicit Text(std::string t, float size = 20, TextAnchor a = TextAnchor::MiddleCenter) : Text() {
    text = std::move(t);
    fontSize = size;
    alignment = a;
  }

  std::string text;
  float fontSize = 20;  // layout units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;       // wrap at the rect's width; off = one line per '\n', may overflow
  bool richText = false;  // interpret <b> and <i>
  bool bestFit = false;
  float minSize = 8, maxSize = 40;
  // A text that does not fit its rect even at the smallest size it may take (minSize with best
  // fit, else fontSize) is cut and ends in "…" instead of running over: one line cut at its
  // width, a wrapped paragraph after the last line that fits the rect's height.
  bool ellipsis = false;
  float lineSpacing = 1;

  // The size used at the last draw (best fit result), in layout units.
  float shownFontSize() const { return shownSize_; }
  // Size of the text at the current settings, in layout units (wrapping at the rect width).
  // Scale: pixels per unit; 0 takes the running engine's canvas scale.
  Vec2 preferredSize(float canvasScale = 0) const;
  // What is drawn: the text, or with `ellipsis` its cut form when it does not fit the rect.
  std::string shownText(float canvasScale = 0) const;
  // The pixel size the text is drawn at (best fit and the smallest size applied).
  int shownPixelSize(float canvasScale = 0) const;
  // True when the drawn text lies inside the element's rect at the size it is drawn.
  bool fits(float canvasScale = 0) const;
  // Whether the text was on the screen in the last frame (active, not transparent, inside the
  // clip of its masks).
  bool drawnLastFrame() const;

  void OnRender(RenderContext& ctx, const RenderState& st) override;

 private:
  // The outcome of fitting the text into its rect at one canvas scale.
  struct Fit {
    std::string shown;
    int pixelSize = 1;
    int width = 0, height = 0;  // of the drawn block, pixels
    bool fits = true;
  };
  struct FitInputs {
    std::string text;
    float fontSize, minSize, maxSize, lineSpacing, scale;
    FontStyle style;
    TextAnchor alignment;
    bool wrap, richText, bestFit, ellipsis;
    int widthPx, heightPx;
    bool operator==(const FitInputs&) const = default;
  };
  const Fit& fitAt(float scale) const;
  Fit computeFit(const FitInputs& in) const;

  float shownSize_ = 0;
  mutable FitInputs fitFor_{};
  mutable Fit fit_;
  mutable bool fitKnown_ = false;
  long long drawnFrame_ = -2;
};

}  // namespace lv
