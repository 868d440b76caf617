// ScrollRect: a scroll view. The content element moves inside the viewport (the element
// itself unless set) when dragged or scrolled with the wheel; after a drag it keeps gliding
// (inertia, slowed by decelerationRate per second) and springs back when pulled past an edge
// (elastic, smoothed over `elasticity` seconds). normalizedPosition is 0..1 per axis
// (x: 0 left, y: 0 bottom, 1 top). Frame time is unscaled, so scrolling ignores timeScale.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"
#include "platform/engine/Signal.h"

namespace lv {

class Element;

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public IPointerDownHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Element* content = nullptr;
  Element* viewport = nullptr;  // null: this element
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 30;     // layout units per wheel step
  Signal<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float v);
  void setVerticalNormalizedPosition(float v);

  // Math shared with tests.
  // How far a pull of `overStretching` past the edge shows, for a view of `viewSize`.
  static float RubberDelta(float overStretching, float viewSize);
  // Critically damped approach to target (as mainstream engines smooth values).
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

  void OnPointerDown(PointerEventData&) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  // While dragged, gliding or springing back.
  bool NeedsEveryFrame() const override;
  void OnDisable() override;

 private:
  Element* view() const;
  // Content and view bounds in canvas units.
  void bounds(Rect& contentBounds, Rect& viewBounds) const;
  // What must be added to the content's position (after moving it by delta) to be in bounds.
  Vec2 calculateOffset(Vec2 delta) const;
  void setContentPosition(Vec2 anchored);

  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_, velocity_, prevPosition_;
  bool hasPrev_ = false;
  Vec2 lastNormalized_{-1, -1};
};

}  // namespace lv
