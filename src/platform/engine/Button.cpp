/*
 * Decides when a button may react; pointer and programmatic clicks both pass the same check in
 * Press().
 */
#include "platform/engine/Button.h"

#include "platform/engine/Element.h"

namespace lv {

bool Button::IsInteractable() const {
  return interactable && enabled() && alive() && element() && element()->activeInHierarchy() &&
         element()->groupsInteractable();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace lv
