// A question with two answers. Once per scene (Instance()); a new ShowPanel replaces the
// question on display, and a replaced action never runs.
#pragma once

#include <functional>
#include <string>

#include "screens/PanelHandler.h"

namespace lv {

class Text;

class PanelHandlerYesNoPopup : public PanelHandler {
 public:
  static PanelHandlerYesNoPopup* Instance();

  struct Hooks {
    std::function<void(bool opening)> playSound;  // unset: silent
  };
  static Hooks& hooks();

  Text* textFieldTitle = nullptr;
  Text* textFieldBody = nullptr;
  Text* textFieldPositive = nullptr;
  Text* textFieldNegative = nullptr;
  std::function<void()> function;  // run on the positive answer

  void ShowPanel(const std::string& textTitle, const std::string& textBody, const std::string& textPositive,
                 const std::string& textNegative, std::function<void()> fn);
  // Runs the action, then fades out (unless the action asked a new question here).
  void ButtonClickPositive();
  void ButtonClickNegative();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool duplicate_ = false;
};

}  // namespace lv
