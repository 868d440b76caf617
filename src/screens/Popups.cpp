/*
 * Passes a request to the scene's popup function, or logs a warning when none is set.
 */
#include "screens/Popups.h"

#include <utility>

#include "platform/services/Log.h"

namespace lv {

void Popups::Confirm(const std::string& title, const std::string& body, const std::string& ok,
                     std::function<void()> onOk) const {
  if (confirm) {
    confirm(title, body, ok, std::move(onOk));
    return;
  }
  log::Warn("[Popups] no confirmation popup: {} / {}", title, body);
  if (onOk) onOk();
}

void Popups::Ask(const std::string& title, const std::string& body, const std::string& yes,
                 const std::string& no, std::function<void()> onYes) const {
  if (ask) {
    ask(title, body, yes, no, std::move(onYes));
    return;
  }
  // onYes is dropped, not run: without a question there is no consent to act on.
  log::Warn("[Popups] no question popup; not asked: {}", title);
}

}  // namespace lv
