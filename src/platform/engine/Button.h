// Button: runs its onClick listeners when clicked (pointer down and up on it without a drag),
// unless it is not interactable, disabled, or under a CanvasGroup that is not interactable.
// The button needs a raycast target (an Image or a RaycastArea) on its element or below it.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"
#include "platform/engine/Signal.h"

namespace lv {

class Button : public Behaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
 public:
  Signal<> onClick;
  bool interactable = true;

  // Interactable here and in every canvas group above, enabled and active.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  // Clicks programmatically (same checks as a pointer click).
  void Press();

  void OnPointerClick(PointerEventData&) override { Press(); }
  void OnPointerDown(PointerEventData&) override { pressed_ = IsInteractable(); }
  void OnPointerUp(PointerEventData&) override { pressed_ = false; }
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace lv
