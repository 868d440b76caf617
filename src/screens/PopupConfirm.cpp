#include "screens/PopupConfirm.h"

#include "core/Singleton.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace lv {

PopupConfirm* PopupConfirm::Instance() { return SingleInstance<PopupConfirm>::Get(); }

void PopupConfirm::Awake() { duplicate_ = !SingleInstance<PopupConfirm>::Claim(this); }

void PopupConfirm::Start() {
  PopupBasic::Start();
  if (!fadeRequested()) HidePanel();  // not when a caller already opened it
}

void PopupConfirm::ShowPanel(const std::string& textTitle, const std::string& textBody, const std::string& textOk,
                             std::function<void()> fn) {
  if (textFieldTitle != nullptr) textFieldTitle->text = textTitle;
  if (textFieldBody != nullptr) textFieldBody->text = textBody;
  if (textFieldOk != nullptr) textFieldOk->text = textOk;
  function = std::move(fn);
  ++shown_;
  if (panelBase != nullptr) {
    panelBase->SetActive(true);
    group()->alpha = 0;
  }
  FadeInPanels();
}

void PopupConfirm::ButtonClickOk() {
  const unsigned shownBefore = shown_;
  // A copy: the action may open this popup again and so replace `function` while it runs.
  if (auto action = function) action();
  if (shown_ == shownBefore) FadeOutPanels();
}

}  // namespace lv
