/*
 * Shows a message with one button by filling the texts, storing the action and opening with a
 * fade. The stored action waits until ButtonClickOk passes it to RunThenClose.
 */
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

void PopupConfirm::ShowPanel(const std::string& textTitle, const std::string& textBody,
                             const std::string& textOk, std::function<void()> fn) {
  if (textFieldTitle != nullptr) textFieldTitle->text = textTitle;
  if (textFieldBody != nullptr) textFieldBody->text = textBody;
  if (textFieldOk != nullptr) textFieldOk->text = textOk;
  // Replaced even by an empty fn, so an earlier message's action cannot run on this one's button.
  function = std::move(fn);
  OpenFaded();
}

void PopupConfirm::ButtonClickOk() { RunThenClose(function); }

}  // namespace lv
