// Graphic: base of the components that draw something with a colour (Image, Text). It carries
// the colour that tweens fade, and the raycastTarget flag that lets the pointer hit it.
// ColorTarget / FillTarget are the small interfaces the tween module animates.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace lv {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color tweenColor() const = 0;
  virtual void setTweenColor(Color c) = 0;
};

class FillTarget {
 public:
  virtual ~FillTarget() = default;
  virtual float tweenFill() const = 0;
  virtual void setTweenFill(float f) = 0;
};

class Graphic : public Behaviour, public ColorTarget {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  bool IsRaycastTarget() const override { return raycastTarget && enabled(); }
  Color tweenColor() const override { return color; }
  void setTweenColor(Color c) override { color = c; }
};

// An invisible rectangle that takes pointer hits (hit areas, full-screen blockers).
class RaycastArea : public Graphic {};

}  // namespace lv
