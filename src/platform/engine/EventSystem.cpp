/*
 * Turns queued pointer and wheel input into handler calls on the elements under the pointer. Each
 * event is raycast against the engine's render roots, then handlers are looked up from the front
 * hit towards its root. Per-pointer state, kept between events by pointer id, remembers the
 * hovered element and the press, click and drag owners found at pointer down. Moves and releases
 * work from those remembered owners, so a drag keeps its element after the pointer leaves it.
 */
#include "platform/engine/EventSystem.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"

namespace lv {

namespace {

// Components that are not behaviours have no enabled state, so being alive is enough for them.
bool componentActive(Component* c) {
  if (!c->alive()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return true;
}

// Adds a parent before its children, so hits come out back to front. An inactive or dying element
// hides its whole subtree, but a child is tested even when the point misses its parent.
void collectHits(Element& e, Vec2 canvasPoint, std::vector<Element*>& out) {
  if (!e.activeSelf() || e.destroying()) return;
  bool target = false;
  for (auto& c : e.components())
    if (componentActive(c.get()) && c->IsRaycastTarget()) {
      target = true;
      break;
    }
  if (target && e.containsWorldPoint(canvasPoint)) out.push_back(&e);
  for (std::size_t i = 0; i < e.childCount(); ++i) collectHits(*e.child(i), canvasPoint, out);
}

// Any active component on the hit or on an ancestor can veto it, so a filter on a container
// applies to everything inside.
bool passesFilters(Element* hit, Vec2 canvasPoint) {
  if (!hit->groupsBlockRaycasts()) return false;
  for (Element* e = hit; e; e = e->parent())
    for (auto& c : e->components())
      if (componentActive(c.get()) && !c->RaycastFilter(canvasPoint, *hit)) return false;
  return true;
}

// Gives null when either side is null; updateHover then walks the full chain to the root.
Element* commonAncestor(Element* a, Element* b) {
  for (Element* x = a; x; x = x->parent())
    if (b && b->isChildOf(x)) return x;
  return nullptr;
}

}  // namespace

Vec2 PointerEventData::canvasPosition() const {
  Engine* eng = Engine::current();
  return eng ? eng->canvas().screenToCanvas(position) : position;
}

Vec2 PointerEventData::canvasDelta() const {
  Engine* eng = Engine::current();
  const float s = eng ? eng->canvas().scale : 1;
  // Only scale and direction apply to a delta, not the canvas origin; y flips because screen y
  // points down. At scale 2, (10, 6) becomes (5, -3).
  return {delta.x / s, -delta.y / s};
}

template <class H>
H* EventSystem::FindHandler(Element* from, Element** owner) {
  for (Element* e = from; e; e = e->parent()) {
    // An inactive element is passed over, but the search goes on with its parents.
    if (!e->activeInHierarchy()) continue;
    for (auto& c : e->components()) {
      if (!componentActive(c.get())) continue;
      if (auto* h = dynamic_cast<H*>(c.get())) {
        if (owner) *owner = e;
        return h;
      }
    }
  }
  if (owner) *owner = nullptr;
  return nullptr;
}

std::vector<Element*> EventSystem::RaycastAll(Vec2 screenPoint) const {
  const Vec2 cp = engine_.canvas().screenToCanvas(screenPoint);
  std::vector<Element*> hits;
  for (Element* root : engine_.renderRoots()) collectHits(*root, cp, hits);
  // Reversed to front to back. A hit that fails its filters is then dropped, which lets the
  // element behind it receive the event.
  std::reverse(hits.begin(), hits.end());
  std::erase_if(hits, [&](Element* h) { return !passesFilters(h, cp); });
  return hits;
}

Element* EventSystem::RaycastFirst(Vec2 screenPoint) const {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front();
}

template <class H, class F>
static bool sendTo(Element* target, F&& call) {
  if (!target || !target->alive()) return false;
  Element* owner = nullptr;
  H* h = EventSystem::FindHandler<H>(target, &owner);
  // FindHandler climbs to ancestors, so this check limits delivery to the target itself.
  if (!h || owner != target) return false;
  call(*h);
  return true;
}

void EventSystem::handle(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerDown: {
      auto& p = pointers_[e.pointerId];
      p.data.pointerId = e.pointerId;
      pointerDown(p, e.position);
      break;
    }
    case T::PointerMove: {
      auto& p = pointers_[e.pointerId];
      p.data.pointerId = e.pointerId;
      pointerMove(p, e.position);
      break;
    }
    case T::PointerUp:
    case T::PointerCancel: {
      // Uses find rather than operator[], so a release for an unknown pointer creates no state and
      // is ignored.
      auto it = pointers_.find(e.pointerId);
      if (it != pointers_.end()) pointerUp(it->second, e.position, e.type == T::PointerCancel);
      break;
    }
    case T::Wheel: {
      Element* hit = RaycastFirst(e.position);
      PointerEventData d;
      d.position = e.position;
      d.scrollDelta = e.wheel;
      d.pointerCurrentRaycast = hit;
      // Scrolling goes to the nearest handler up the chain and leaves the press and hover state
      // alone.
      if (auto* h = FindHandler<IScrollHandler>(hit)) h->OnScroll(d);
      break;
    }
    default:
      break;
  }
}

// Exits run from the innermost element outwards, enters from the outermost inwards, and shared
// ancestors get neither. Going from A/B/C to A/D exits C, then B, and enters D.
void EventSystem::updateHover(PointerState& p, Element* now) {
  Element* old = p.hover.get();
  if (old == now) return;
  Element* common = commonAncestor(old, now);
  for (Element* e = old; e && e != common; e = e->parent())
    sendTo<IPointerExitHandler>(e, [&](auto& h) { h.OnPointerExit(p.data); });
  std::vector<Element*> enter;
  for (Element* e = now; e && e != common; e = e->parent()) enter.push_back(e);
  for (auto it = enter.rbegin(); it != enter.rend(); ++it)
    sendTo<IPointerEnterHandler>(*it, [&](auto& h) { h.OnPointerEnter(p.data); });
  p.hover = now;
}

void EventSystem::pointerDown(PointerState& p, Vec2 pos) {
  // A second down without a release cancels the earlier press first, so its up and end-drag calls
  // are still sent, without a click.
  if (p.down) pointerUp(p, p.last, true);
  auto& d = p.data;
  Element* hit = RaycastFirst(pos);
  d.position = pos;
  d.delta = {};
  d.pressPosition = pos;
  d.dragging = false;
  d.eligibleForClick = true;
  d.used = false;
  d.pointerCurrentRaycast = hit;
  d.pointerPressRaycast = hit;
  p.down = true;
  p.last = pos;
  updateHover(p, hit);

  Element* pressOwner = nullptr;
  if (auto* h = FindHandler<IPointerDownHandler>(hit, &pressOwner)) {
    d.pointerPress = pressOwner;
    h->OnPointerDown(d);
  } else {
    // With no down handler, the click owner counts as the pressed element.
    FindHandler<IPointerClickHandler>(hit, &pressOwner);
    d.pointerPress = pressOwner;
  }
  Element* clickOwner = nullptr;
  FindHandler<IPointerClickHandler>(hit, &clickOwner);
  Element* dragOwner = nullptr;
  FindHandler<IDragHandler>(hit, &dragOwner);
  p.press = d.pointerPress;
  p.click = clickOwner;
  p.drag = dragOwner;
  d.pointerDrag = dragOwner;
}

void EventSystem::pointerMove(PointerState& p, Vec2 pos) {
  auto& d = p.data;
  // Must be computed before p.last is overwritten below.
  d.delta = pos - p.last;
  d.position = pos;
  p.last = pos;
  Element* hit = RaycastFirst(pos);
  d.pointerCurrentRaycast = hit;
  updateHover(p, hit);
  if (!p.down) return;
  d.pointerPress = p.press.get();
  d.pointerDrag = p.drag.get();
  Element* drag = p.drag.get();
  if (!drag) return;
  // Distance is measured from the press position, not per move: with a threshold of 10, two moves
  // of 6 in one direction start the drag on the second. Without a drag owner this is never
  // reached, and the press stays eligible for a click.
  if (!d.dragging && (pos - d.pressPosition).length() >= dragThreshold) {
    d.dragging = true;
    d.eligibleForClick = false;
    Element* press = p.press.get();
    // A pressed element that is not the drag owner gets its up call now. Clearing p.press keeps
    // pointerUp from sending it again.
    if (press && press != drag) {
      sendTo<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
      p.press.reset();
      d.pointerPress = nullptr;
    }
    sendTo<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(d); });
  }
  // The move that begins a drag also delivers the first OnDrag. The owner is read again because
  // OnBeginDrag has just run.
  if (d.dragging && p.drag.get()) sendTo<IDragHandler>(p.drag.get(), [&](auto& h) { h.OnDrag(d); });
}

void EventSystem::pointerUp(PointerState& p, Vec2 pos, bool cancelled) {
  auto& d = p.data;
  if (!p.down) return;
  d.delta = pos - p.last;
  d.position = pos;
  p.last = pos;
  // Cleared before any handler runs, so a nested pointerUp for this pointer returns early.
  p.down = false;
  Element* hit = cancelled ? nullptr : RaycastFirst(pos);
  d.pointerCurrentRaycast = hit;
  d.pointerPress = p.press.get();
  d.pointerDrag = p.drag.get();
  if (Element* press = p.press.get()) sendTo<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
  if (!cancelled && d.eligibleForClick) {
    Element* clickNow = nullptr;
    FindHandler<IPointerClickHandler>(hit, &clickNow);
    // A click needs press and release to resolve to the same owner, not the same hit: pressing one
    // child of a button and releasing over another still clicks.
    if (clickNow && clickNow == p.click.get())
      sendTo<IPointerClickHandler>(clickNow, [&](auto& h) { h.OnPointerClick(d); });
  }
  if (d.dragging) {
    // The drop comes before OnEndDrag; a cancelled drag gets only the latter.
    if (!cancelled)
      if (auto* h = FindHandler<IDropHandler>(hit)) h->OnDrop(d);
    if (Element* drag = p.drag.get()) sendTo<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(d); });
  }
  d.dragging = false;
  d.eligibleForClick = false;
  p.press.reset();
  p.drag.reset();
  p.click.reset();
  d.pointerPress = d.pointerDrag = nullptr;
  if (cancelled) updateHover(p, nullptr);
}

void EventSystem::cancelAll() {
  // Pointers that are not down are left untouched, hover included.
  for (auto& [id, p] : pointers_) pointerUp(p, p.last, true);
}

// The template body lives in this source file, so other files can link only against the handler
// types instantiated here.
template IPointerClickHandler* EventSystem::FindHandler<IPointerClickHandler>(Element*, Element**);
template IPointerDownHandler* EventSystem::FindHandler<IPointerDownHandler>(Element*, Element**);
template IPointerUpHandler* EventSystem::FindHandler<IPointerUpHandler>(Element*, Element**);
template IDragHandler* EventSystem::FindHandler<IDragHandler>(Element*, Element**);
template IBeginDragHandler* EventSystem::FindHandler<IBeginDragHandler>(Element*, Element**);
template IEndDragHandler* EventSystem::FindHandler<IEndDragHandler>(Element*, Element**);
template IDropHandler* EventSystem::FindHandler<IDropHandler>(Element*, Element**);
template IScrollHandler* EventSystem::FindHandler<IScrollHandler>(Element*, Element**);

}  // namespace lv
