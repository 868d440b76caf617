/*
 * Moves a content element behind a view in response to drags, the wheel and its own momentum.
 * Pointer handlers set the position at once, while LateUpdate measures velocity during a drag and,
 * after it, spends that velocity on gliding or springing back. calculateOffset decides how far the
 * content is out of bounds, and setContentPosition is where the position is written. LateUpdate
 * also reports changes, so a move from any source reaches onValueChanged there.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Element.h"
#include "platform/engine/Time.h"

namespace lv {

namespace {
float Axis(Vec2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; }
}  // namespace

// Turns the distance pulled past an end into the distance shown, which nears viewSize but never
// reaches it: 100 over in a 500 view shows about 49.5. The sign is kept.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// A critically damped spring, with a polynomial standing in for the exponential. The velocity is
// read and updated, so the caller must carry it from one frame to the next.
float ScrollRect::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime, x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  if ((target - current > 0) == (out > target)) {  // no overshoot
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

Element* ScrollRect::view() const { return viewport ? viewport : element(); }

void ScrollRect::bounds(Rect& c, Rect& v) const {
  c = content ? content->worldRect() : Rect{};
  v = view() ? view()->worldRect() : Rect{};
}

// Returns the correction that would bring the content back in bounds after moving by delta, or
// zero if it is already there. With a view from 0 to 300 and content that would span 20 to 520,
// the result is -20.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (!content || movementType == MovementType::Unrestricted) return offset;
  Rect cb, vb;
  bounds(cb, vb);
  const Vec2 cmin = cb.min() + delta, cmax = cb.max() + delta;
  const Vec2 pivot = content->rt.pivot;
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    const float csize = Axis(cb.size(), a), vsize = Axis(vb.size(), a);
    float lo = Axis(cmin, a), hi = Axis(cmax, a);
    const float vmin = Axis(vb.min(), a), vmax = Axis(vb.max(), a);
    if (csize < vsize) {
      // Smaller content rests where its pivot puts it (a list anchored at the top stays there).
      const float extra = vsize - csize;
      const float p = Axis(pivot, a);
      // The missing size is shared out by the pivot, as if the content filled the view. With pivot
      // 1, content 100 tall at 150 to 250 in a 0 to 300 view counts as -50 to 250, so it is moved
      // up by 50 to the top.
      lo -= extra * p;
      hi += extra * (1 - p);
    }
    float o = 0;
    if (lo > vmin)
      o = vmin - lo;
    else if (hi < vmax)
      o = vmax - hi;
    SetAxis(offset, a, o);
  }
  return offset;
}

void ScrollRect::setContentPosition(Vec2 p) {
  if (!content) return;
  Vec2 cur = content->rt.anchoredPosition;
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  content->rt.anchoredPosition = p;
}

// 0 means the content's left or bottom edge meets the view's, 1 its right or top edge, so a
// vertical list at its start reads 1. Content no larger than the view has no range and reads just
// 0 or 1.
Vec2 ScrollRect::normalizedPosition() const {
  Vec2 n;
  if (!content) return n;
  Rect cb, vb;
  bounds(cb, vb);
  for (int a = 0; a < 2; ++a) {
    const float range = Axis(cb.size(), a) - Axis(vb.size(), a);
    const float v = range <= 0 ? (Axis(vb.min(), a) > Axis(cb.min(), a) ? 1.f : 0.f)
                               : (Axis(vb.min(), a) - Axis(cb.min(), a)) / range;
    SetAxis(n, a, v);
  }
  return n;
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
  if (!content) return;
  Rect cb, vb;
  bounds(cb, vb);
  Vec2 pos = content->rt.anchoredPosition;
  for (int a = 0; a < 2; ++a) {
    const float range = Axis(cb.size(), a) - Axis(vb.size(), a);
    if (range <= 0) continue;
    const float wantMin = Axis(vb.min(), a) - Axis(n, a) * range;
    SetAxis(pos, a, Axis(pos, a) + wantMin - Axis(cb.min(), a));
  }
  const bool h = horizontal, v = vertical;
  // setContentPosition holds an axis that is switched off, so both are switched on for this write
  // and then restored.
  horizontal = vertical = true;
  setContentPosition(pos);
  horizontal = h;
  vertical = v;
  velocity_ = {};
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
  setNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::setVerticalNormalizedPosition(float y) {
  setNormalizedPosition({normalizedPosition().x, y});
}

// A press stops a glide, even if no drag follows.
void ScrollRect::OnPointerDown(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  pointerStart_ = e.canvasPosition();
  contentStart_ = content->rt.anchoredPosition;
  velocity_ = {};
  // Keeps the first velocity sample from using a position recorded before this drag.
  hasPrev_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag, not summed per event, so the content meets the finger
  // again when it returns from beyond an end.
  Vec2 pos = contentStart_ + (e.canvasPosition() - pointerStart_);
  const Vec2 offset = calculateOffset(pos - content->rt.anchoredPosition);
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Rect cb, vb;
    bounds(cb, vb);
    // pos now lies exactly at the end; subtracting the damped overshoot moves it back out by the
    // part to be shown.
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.w);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.h);
  }
  setContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  Vec2 d = e.scrollDelta;
  d.y = -d.y;  // wheel away from the user shows what is above
  if (vertical && !horizontal) {
    // A list with one axis takes the stronger wheel direction, so a sideways wheel scrolls a
    // vertical list too.
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    d.y = 0;
  }
  Vec2 pos = content->rt.anchoredPosition + d * scrollSensitivity;
  if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
    pos += calculateOffset(pos - content->rt.anchoredPosition);
  setContentPosition(pos);
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  const Vec2 offset = calculateOffset({});
  if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 pos = content->rt.anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      float v = Axis(velocity_, a);
      float p = Axis(pos, a);
      const float o = Axis(offset, a);
      if (movementType == MovementType::Elastic && o != 0) {
        p = SmoothDamp(p, p + o, v, elasticity, dt);
        // Slow motion is cut to zero; a decaying velocity would otherwise linger and keep
        // NeedsEveryFrame true.
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // The exact distance of a velocity decaying by decelerationRate per second over dt,
        // so the glide is the same at any frame rate.
        const float decay = std::pow(decelerationRate, dt);
        // The clamp keeps the logarithm finite at rate 0 and nonzero at rate 1, where the division
        // would fail. At rate 0.5, a velocity of 1000 covers about 721 in one second.
        const float k = std::log(std::clamp(decelerationRate, 1e-6f, 0.999999f));
        p += v * (decay - 1) / k;
        v *= decay;
        if (std::fabs(v) < 1) v = 0;
      } else {
        v = 0;
      }
      SetAxis(velocity_, a, v);
      SetAxis(pos, a, p);
    }
    if (movementType == MovementType::Clamped) {
      const Vec2 cur = content->rt.anchoredPosition;
      pos += calculateOffset(pos - cur);
    }
    setContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vec2 pos = content->rt.anchoredPosition;
    if (hasPrev_) {
      const Vec2 v = (pos - prevPosition_) / dt;
      // Blends in each frame's speed, 20% at dt 0.02, so one uneven frame doesn't decide the glide
      // after release.
      velocity_ = Vec2::Lerp(velocity_, v, std::min(1.f, dt * 10));
    }
  }
  prevPosition_ = content->rt.anchoredPosition;
  hasPrev_ = true;
  const Vec2 n = normalizedPosition();
  if (n != lastNormalized_) {
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
  }
}

// Asks for frames while dragged, gliding or out of bounds, and lets the loop rest once all three
// end.
bool ScrollRect::NeedsEveryFrame() const {
  return content && (dragging_ || velocity_ != Vec2{} || calculateOffset({}) != Vec2{});
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

}  // namespace lv
