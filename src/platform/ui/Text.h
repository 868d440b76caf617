// Text: a label drawn with DejaVu Sans in its element's rect. Size in layout units, style,
// colour with alpha, alignment in the rect, wrapping at the rect's width, best fit (the largest
// size between minSize and maxSize that fits the rect), and <b>/<i> tags only when richText is
// on. Leave richText off for anything another player wrote (names, chat): it never formats.
#pragma once

#include <string>

#include "platform/engine/Graphic.h"
#include "platform/render/Fonts.h"
#include "platform/ui/TintTarget.h"

namespace lv {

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
  // One line (wrap off) that does not fit its rect even at the smallest size it may take
  // (minSize with best fit, else fontSize) is cut and ends in "…" instead of running over.
  bool ellipsis = false;
  float lineSpacing = 1;

  // The size used at the last draw (best fit result), in layout units.
  float shownFontSize() const { return shownSize_; }
  // Size of the text at the current settings, in layout units (wrapping at the rect width).
  Vec2 preferredSize(float canvasScale = 1) const;
  // What is drawn: the text, or with `ellipsis` its cut form when it does not fit the rect.
  std::string shownText(float canvasScale = 1) const;

  void OnRender(RenderContext& ctx, const RenderState& st) override;

 private:
  float shownSize_ = 0;
};

}  // namespace lv
