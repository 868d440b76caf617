// Drawing the scene tree. A backend that draws subclasses RenderContext (holding its renderer)
// and calls RenderTree for each top-level element, in the order Engine::renderRoots() gives.
// The walk skips inactive elements, multiplies CanvasGroup alphas, and calls the component
// hooks of Component.h. Components that draw downcast the context to the type they know:
//
//   void Image::OnRender(RenderContext& ctx, const RenderState& st) {
//     if (auto* sdl = dynamic_cast<SdlRenderContext*>(&ctx)) sdl->drawImage(*this, st);
//   }
#pragma once

#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"

namespace lv {

class Element;

class RenderContext {
 public:
  explicit RenderContext(const CanvasMapping& c) : canvas(c) {}
  virtual ~RenderContext() = default;
  const CanvasMapping& canvas;
};

void RenderTree(Element& root, RenderContext& ctx);

}  // namespace lv
