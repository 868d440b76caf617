// Base of every component attached to an Element. Components that draw (Image, Text, ...)
// override the render hooks; those that take pointer hits report IsRaycastTarget(); those that
// restrict hits below them (Mask, CanvasGroup) override RaycastFilter.
//
// Rendering: a drawing backend calls RenderTree(root, ctx) (see Render.h), which walks the
// active elements in sibling order and, per element, calls OnRender on each component in the
// order they were added, then OnRenderChildrenBegin, the children, OnRenderChildrenEnd.
// RenderContext is subclassed by the backend; components that draw cast it to the context type
// of the backend they support and ignore others.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lv {

class Element;

// Backend-specific drawing context; see Render.h.
class RenderContext;

// What the tree walk knows about the element being drawn.
struct RenderState {
  Element* element = nullptr;
  float alpha = 1;  // product of the CanvasGroup alphas above and on the element
};

class Component : public Object {
 public:
  ~Component() override = default;
  Element* element() const { return element_; }

  // Convenience lookups on the owning element.
  template <class T>
  T* get() const;

  virtual void OnRender(RenderContext&, const RenderState&) {}
  virtual void OnRenderChildrenBegin(RenderContext&, const RenderState&) {}
  virtual void OnRenderChildrenEnd(RenderContext&, const RenderState&) {}

  // True if pointer raycasts can hit this element through this component (an Image or Text
  // with its raycastTarget flag on).
  virtual bool IsRaycastTarget() const { return false; }
  // Asked for every component of a hit element and of its ancestors; returning false removes
  // the hit (a Mask rejects points outside its rect, a CanvasGroup that does not block
  // raycasts lets them through). canvasPoint is in canvas units (y-up).
  virtual bool RaycastFilter(Vec2 canvasPoint, const Element& hitElement) const {
    (void)canvasPoint;
    (void)hitElement;
    return true;
  }

 private:
  friend class Element;
  friend struct Lifecycle;
  Element* element_ = nullptr;
};

}  // namespace lv
