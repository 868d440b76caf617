// EventSystem: turns pointer events into handler calls. A raycast finds the elements under the
// pointer, front-most first (later siblings and their children are in front; the persistent
// root is above the scene), skipping inactive elements, components that are not raycast
// targets, hits outside a Mask (RaycastFilter) and subtrees under a CanvasGroup that does
// not block raycasts. Each event goes to the nearest element, from the hit upwards, that has
// an enabled component implementing the handler interface.
//
// Click versus drag: once the pointer has moved dragThreshold pixels (10) from where it was
// pressed, the drag handler gets OnBeginDrag / OnDrag / OnEndDrag (and the element under the
// pointer OnDrop) and no click follows. A press handler that is not the drag handler also
// gets OnPointerUp when the drag begins.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"

namespace lv {

class Element;
class Engine;

struct RaycastHit {
  Element* element = nullptr;
  int depth = 0;  // draw order; higher is in front
};

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  float dragThreshold = 10;  // screen pixels

  // Elements under a screen point, front-most first.
  std::vector<Element*> RaycastAll(Vec2 screenPoint) const;
  Element* RaycastFirst(Vec2 screenPoint) const;

  void handle(const InputEvent& e);
  // Forget presses (scene changes, focus loss): sends OnPointerUp / OnEndDrag where due.
  void cancelAll();
  bool isPointerDown(int pointerId = 0) const {
    return pointers_.count(pointerId) && pointers_.at(pointerId).down;
  }

  // Nearest element from `from` upwards with an active component implementing H.
  template <class H>
  static H* FindHandler(Element* from, Element** owner = nullptr);

 private:
  struct PointerState {
    PointerEventData data;
    bool down = false;
    Weak<Element> press, drag, click, hover;
    Vec2 last;
  };
  void pointerDown(PointerState& p, Vec2 pos);
  void pointerMove(PointerState& p, Vec2 pos);
  void pointerUp(PointerState& p, Vec2 pos, bool cancelled);
  void updateHover(PointerState& p, Element* now);

  Engine& engine_;
  std::map<int, PointerState> pointers_;
};

}  // namespace lv
