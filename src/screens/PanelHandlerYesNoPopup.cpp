/*
 * Shows a question and holds the action of its positive answer in `function` until the player
 * decides. ShowPanel fills the texts, stores the action and opens the popup; the positive button
 * runs the action, while the negative one only fades the popup out. Texts that the layout has not
 * wired are skipped.
 */
#include "screens/PanelHandlerYesNoPopup.h"

#include "core/Singleton.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerYesNoPopup* PanelHandlerYesNoPopup::Instance() {
  return SingleInstance<PanelHandlerYesNoPopup>::Get();
}

PanelHandlerYesNoPopup::Hooks& PanelHandlerYesNoPopup::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerYesNoPopup::Awake() { duplicate_ = !SingleInstance<PanelHandlerYesNoPopup>::Claim(this); }

void PanelHandlerYesNoPopup::Start() {
  PanelHandler::Start();
  if (!fadeRequested()) HidePanel();  // not when a caller already opened it
}

void PanelHandlerYesNoPopup::ShowPanel(const std::string& textTitle, const std::string& textBody,
                                       const std::string& textPositive, const std::string& textNegative,
                                       std::function<void()> fn) {
  // A missing action is only logged: the question opens all the same.
  if (!fn) log::Warn("[PanelHandlerYesNoPopup] question without an action: {}", textTitle);
  if (textFieldTitle != nullptr) textFieldTitle->text = textTitle;
  if (textFieldBody != nullptr) textFieldBody->text = textBody;
  if (textFieldPositive != nullptr) textFieldPositive->text = textPositive;
  if (textFieldNegative != nullptr) textFieldNegative->text = textNegative;
  function = std::move(fn);
  OpenFaded();
  if (hooks().playSound) hooks().playSound(true);
}

void PanelHandlerYesNoPopup::ButtonClickPositive() { RunThenClose(function); }

// The stored action is not run and stays in `function` until the next ShowPanel overwrites it.
void PanelHandlerYesNoPopup::ButtonClickNegative() { FadeOutPanels(); }

}  // namespace lv
