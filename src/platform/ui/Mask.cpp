/*
 * Pushes the element's rect as a clip before its children draw and pops it afterwards; pushed_
 * records whether a push happened, so the two stay paired.
 */
#include "platform/ui/Mask.h"

#include "platform/engine/Element.h"
#include "platform/render/SdlRenderContext.h"

namespace lv {

void Mask::OnRenderChildrenBegin(RenderContext& base, const RenderState&) {
  auto* ctx = dynamic_cast<SdlRenderContext*>(&base);
  pushed_ = ctx && element();
  if (pushed_) ctx->pushClip(ctx->quadOf(*element()).rect());
}

void Mask::OnRenderChildrenEnd(RenderContext& base, const RenderState&) {
  auto* ctx = dynamic_cast<SdlRenderContext*>(&base);
  if (ctx && pushed_) ctx->popClip();
  pushed_ = false;
}

// Without an element nothing is filtered out.
bool Mask::RaycastFilter(Vec2 canvasPoint, const Element&) const {
  return !element() || element()->containsWorldPoint(canvasPoint);
}

}  // namespace lv
