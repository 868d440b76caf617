/*
 * Shows the items of a present in a fixed set of slots and keeps one action for the confirm
 * button. ShowPanel fills and reveals the slots, stores the action and opens the popup;
 * ButtonClickPositive runs that action, while ButtonClickNegative only closes.
 */
#include "economy/PanelHandlerOpenPresentPopup.h"

#include <algorithm>

#include "core/Singleton.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerOpenPresentPopup* PanelHandlerOpenPresentPopup::Instance() {
  return SingleInstance<PanelHandlerOpenPresentPopup>::Get();
}

void PanelHandlerOpenPresentPopup::Awake() {
  if (!SingleInstance<PanelHandlerOpenPresentPopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerOpenPresentPopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerOpenPresentPopup>::Release(this);
}

void PanelHandlerOpenPresentPopup::Start() {
  PanelFader::Start();
  // Leaves the popup open if ShowPanel was called before Start.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerOpenPresentPopup::ShowPanel(const std::string& textTitle,
                                             const std::vector<std::string>& presentTexts,
                                             const std::vector<std::string>& presentImages,
                                             std::function<void()> fn) {
  if (textFieldTitle) textFieldTitle->text = textTitle;
  // The shortest list sets the count: 2 items in 3 slots give 2 and hide the last slot, 5 items
  // give 3. No index can then run past a list.
  const size_t n =
      std::min({presentTexts.size(), presentImages.size(), textPresents.size(), imagePresents.size()});
  for (size_t i = 0; i < n; ++i) {
    if (textPresents[i]) textPresents[i]->text = presentTexts[i];
    if (imagePresents[i]) imagePresents[i]->setSprite(presentImages[i]);
  }
  // Only the slots of this present show; the others keep their content out of sight.
  for (size_t i = 0; i < imagePresents.size(); ++i) {
    if (!imagePresents[i]) continue;
    if (Element* slot = imagePresents[i]->element()->parent()) slot->SetActive(i < n);
  }
  function = std::move(fn);
  OpenFaded();
}

void PanelHandlerOpenPresentPopup::ButtonClickPositive() {
  // A copy: the action may open the popup again with another function.
  std::function<void()> fn = function;
  RunThenClose(fn);
}

void PanelHandlerOpenPresentPopup::ButtonClickNegative() { FadeOutPanels(); }

}  // namespace lv
