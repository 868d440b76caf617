// A waiting message with a turning logo. Once per scene (Instance()). Callers hide it at
// once with HidePanel when their wait ends.
#pragma once

#include <array>
#include <string>

#include "screens/PopupBasic.h"

namespace lv {

class Text;

class PopupLoading : public PopupBasic {
 public:
  static PopupLoading* Instance();

  static constexpr float kDegreesPerSecond = 50.0f;

  Text* textInfo = nullptr;
  Element* imageLogo = nullptr;  // the logo's element; it turns about the screen's normal
  std::array<float, 3> euler{};  // the logo's rotation angles (degrees) as last read

  // Logs the message, fades in (restarting a fade already running) and shows the message.
  void ShowPanel(const std::string& loadingMessage);
  // Logs where it was called from, then fades out.
  void FadeOutPanels();

  // The logo turns while the popup shows.
  bool NeedsEveryFrame() const override { return isShown(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool duplicate_ = false;
};

}  // namespace lv
