// Mask: clips the drawing of its element's children to the element's rect (scroll views), and
// keeps the pointer from hitting children outside it. showMaskGraphic off hides the mask's own
// Image while it still clips.
#pragma once

#include "platform/engine/Component.h"

namespace lv {

class Mask : public Component {
 public:
  bool showMaskGraphic = true;

  void OnRenderChildrenBegin(RenderContext& ctx, const RenderState& st) override;
  void OnRenderChildrenEnd(RenderContext& ctx, const RenderState& st) override;
  bool RaycastFilter(Vec2 canvasPoint, const Element& hitElement) const override;

 private:
  bool pushed_ = false;
};

}  // namespace lv
