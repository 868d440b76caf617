// Canvas: maps the layout canvas (reference 480 x 800 units, portrait, y-up) to the screen
// (pixels, y-down). On a window taller than the reference the canvas keeps its width and
// grows in height; on a wider one it keeps 480 x 800 and is letter-boxed (centred).
#pragma once

#include "platform/engine/Math.h"

namespace lv {

struct CanvasMapping {
  Vec2 reference{480, 800};
  Vec2 screen{480, 800};  // pixels
  // Derived by update():
  float scale = 1;  // pixels per canvas unit
  Vec2 canvasSize{480, 800};
  Vec2 offset{0, 0};  // pixels from the screen's top-left to the canvas's top-left

  void setScreenSize(Vec2 px) {
    screen = px;
    update();
  }
  void update() {
    if (screen.x <= 0 || screen.y <= 0) {
      scale = 1;
      canvasSize = reference;
      offset = {};
      return;
    }
    if (screen.y / screen.x >= reference.y / reference.x) {
      scale = screen.x / reference.x;
      canvasSize = {reference.x, screen.y / scale};
      offset = {};
    } else {
      scale = screen.y / reference.y;
      canvasSize = reference;
      offset = {(screen.x - reference.x * scale) / 2, 0};
    }
  }
  Vec2 canvasToScreen(Vec2 c) const {
    return {offset.x + c.x * scale, offset.y + (canvasSize.y - c.y) * scale};
  }
  Vec2 screenToCanvas(Vec2 s) const {
    return {(s.x - offset.x) / scale, canvasSize.y - (s.y - offset.y) / scale};
  }
  // Axis-aligned canvas rect -> screen rect (x, y = top-left in pixels).
  Rect canvasToScreen(Rect r) const {
    const Vec2 tl = canvasToScreen(Vec2{r.x, r.y + r.h});
    return {tl.x, tl.y, r.w * scale, r.h * scale};
  }
};

}  // namespace lv
