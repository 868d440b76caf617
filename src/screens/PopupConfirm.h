// A message with one button. Once per scene (Instance()); a new ShowPanel replaces the
// message on display and its action.
#pragma once

#include <functional>
#include <string>

#include "screens/PopupBasic.h"

namespace lv {

class Text;

class PopupConfirm : public PopupBasic {
 public:
  static PopupConfirm* Instance();

  Text* textFieldTitle = nullptr;
  Text* textFieldBody = nullptr;
  Text* textFieldOk = nullptr;
  std::function<void()> function;  // may be empty

  void ShowPanel(const std::string& textTitle, const std::string& textBody, const std::string& textOk,
                 std::function<void()> fn = {});
  // Runs the action (if any), then fades out, unless the action opened this popup anew.
  void ButtonClickOk();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool duplicate_ = false;
};

}  // namespace lv
