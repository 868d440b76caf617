// CanvasGroup: alpha, interactable and blocksRaycasts for a whole subtree. Alphas multiply
// down the tree; a group that does not block raycasts lets pointer hits pass to what is
// behind; a group that is not interactable makes the buttons below it ignore the pointer.
// ignoreParentGroups stops the walk at this group.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Element.h"

namespace lv {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace lv
