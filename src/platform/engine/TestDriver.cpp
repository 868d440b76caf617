/*
 * Turns user gestures into injected input events, with an engine frame advanced after each event
 * so that it is handled before the next one arrives. The element helpers work on the current
 * engine, while the gestures go to the engine passed in.
 */
#include "platform/engine/TestDriver.h"

#include <algorithm>

#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"

namespace lv {

Vec2 ScreenCenter(const Element& e) {
  Engine* eng = Engine::current();
  return eng ? eng->screenRect(e).center() : Vec2{};
}

bool IsHittable(const Element& e) {
  Engine* eng = Engine::current();
  // An inactive element is ruled out before the raycast. A hit on a descendant, such as a button's
  // label, counts as a hit on e.
  if (!eng || !e.activeInHierarchy()) return false;
  Element* hit = eng->events().RaycastFirst(ScreenCenter(e));
  return hit && hit->isChildOf(&e);
}

void TapAt(Engine& engine, Vec2 p, double dt) {
  engine.inject(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
  engine.advance(dt);
  engine.inject(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
  engine.advance(dt);
}

bool Tap(Engine& engine, const Element& e, double dt) {
  if (!IsHittable(e)) return false;
  TapAt(engine, ScreenCenter(e), dt);
  return true;
}

void DragPath(Engine& engine, Vec2 from, Vec2 to, int steps, double dt) {
  // At least one move is sent. With 4 steps from x 0 to 100 the moves land on 25, 50, 75 and 100,
  // so the release happens where the last move ended.
  steps = std::max(1, steps);
  engine.inject(InputEvent::Pointer(InputEvent::Type::PointerDown, from));
  engine.advance(dt);
  for (int i = 1; i <= steps; ++i) {
    engine.inject(InputEvent::Pointer(InputEvent::Type::PointerMove, Vec2::Lerp(from, to, float(i) / steps)));
    engine.advance(dt);
  }
  engine.inject(InputEvent::Pointer(InputEvent::Type::PointerUp, to));
  engine.advance(dt);
}

void PressKey(Engine& engine, Key key, double dt) {
  engine.inject(InputEvent::KeyEvent(InputEvent::Type::KeyDown, key));
  engine.advance(dt);
  engine.inject(InputEvent::KeyEvent(InputEvent::Type::KeyUp, key));
  engine.advance(dt);
}

}  // namespace lv
