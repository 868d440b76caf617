// Image: draws a sprite over its element's rect, tinted by its colour and the canvas groups
// above. Simple (stretched, or fitted with preserveAspect), Sliced (nine-slice for panels and
// buttons) or Filled (horizontal, vertical or radial by fillAmount). Without a sprite it fills
// the rect with its colour.
#pragma once

#include <string>

#include "platform/engine/Graphic.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TintTarget.h"

namespace lv {

class Image : public Graphic, public FillTarget, public TintTarget {
 public:
  void setStateTint(Color c) override { stateTint = c; }
  Color stateTint = Color::White();  // set by ButtonTint, multiplies the colour
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class FillOrigin { Left = 0, Bottom = 0, Top = 1, Right = 1 };

  Image() = default;
  explicit Image(SpritePtr s) : sprite(std::move(s)) {}

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Simple type only: the sprite fills the ellipse of the rect, cut to the rect's aspect around
  // its centre (round player photos, whatever shape the photo has).
  bool round = false;
  float pixelsPerUnitMultiplier = 1;  // >1 makes nine-slice corners smaller

  // Sprite by name from the library (null, and so a plain colour, when unknown).
  void setSprite(const std::string& name);
  // Shorthands for layouts.
  Image& sliced() {
    type = Type::Sliced;
    return *this;
  }

  float tweenFill() const override { return fillAmount; }
  void setTweenFill(float f) override { fillAmount = f; }

  void OnRender(RenderContext& ctx, const RenderState& st) override;
};

}  // namespace lv
