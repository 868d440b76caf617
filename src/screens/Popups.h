// The popups of the scene on display, as a screen asks for them: a confirmation, a yes/no
// question and the loading popup. The scene that assembles a screen gives it the scene's popups
// (app::ScenePopups()); a test gives its own. Each entry notes what happens while it is unset.
#pragma once

#include <functional>
#include <string>

namespace lv {

struct Popups {
  // Title, body and button text; `onOk` (may be empty) runs on the button. Unset: logged, and
  // `onOk` runs at once so that nobody waits for a button that is not there.
  std::function<void(const std::string& title, const std::string& body, const std::string& ok,
                     std::function<void()> onOk)>
      confirm;
  // A question with a positive and a negative button; `onYes` runs on the positive one. Unset:
  // logged, nothing is asked.
  std::function<void(const std::string& title, const std::string& body, const std::string& yes,
                     const std::string& no, std::function<void()> onYes)>
      ask;
  std::function<void(const std::string& text)> showLoading;  // unset: nothing
  std::function<void()> hideLoading;                         // at once; unset: nothing
  std::function<void()> fadeOutLoading;                      // unset: nothing

  // The calls with their fallbacks.
  void Confirm(const std::string& title, const std::string& body, const std::string& ok,
               std::function<void()> onOk = {}) const;
  void Ask(const std::string& title, const std::string& body, const std::string& yes, const std::string& no,
           std::function<void()> onYes) const;
  void ShowLoading(const std::string& text) const {
    if (showLoading) showLoading(text);
  }
  void HideLoading() const {
    if (hideLoading) hideLoading();
  }
  void FadeOutLoading() const {
    if (fadeOutLoading) fadeOutLoading();
  }
};

}  // namespace lv
