// Notifications in the page: the browser's Notification API, shown by the page itself when the
// player allowed notifications for its origin (nothing is shown otherwise, as with a desktop
// without a notification server). A click on one brings the page to the front. Of one kind at
// most one is shown per coalesceSeconds; the others of that stretch are dropped (the desktop
// shows the last of them at its end, with their count).
#include "platform/sdk/DesktopNotifier.h"

#include <emscripten/em_asm.h>
#include <emscripten/emscripten.h>

#include <map>
#include <mutex>

namespace lv {

struct DesktopNotifier::Loop {};
struct DesktopNotifier::Pending {};

std::string DesktopNotifier::SessionBusAddress() { return {}; }

DesktopNotifier::DesktopNotifier(Options options, Opened opened)
    : options_(std::move(options)), opened_(std::move(opened)) {}

DesktopNotifier::~DesktopNotifier() { Stop(); }

void DesktopNotifier::Run() {}
bool DesktopNotifier::Connect() { return false; }
void DesktopNotifier::ShowNow(std::unique_ptr<Pending>) {}
void DesktopNotifier::Offer(std::unique_ptr<Pending>) {}
void DesktopNotifier::Flush(const std::string&) {}
void DesktopNotifier::Stop() {}

namespace {
std::mutex gShownMutex;
std::map<std::string, double> gShownAt;  // kind -> emscripten_get_now() of its last notification
}  // namespace

void DesktopNotifier::Show(const std::string& key, const std::string& title, const std::string& body,
                           const std::string& kind) {
  (void)key;
  if (!kind.empty()) {
    std::lock_guard lock(gShownMutex);
    const double now = emscripten_get_now();
    auto it = gShownAt.find(kind);
    if (it != gShownAt.end() && now - it->second < options_.coalesceSeconds * 1000) return;
    gShownAt[kind] = now;
  }
  // The Notification constructor belongs to the page's own thread.
  // clang-format off
  const int shown = MAIN_THREAD_EM_ASM_INT({
    if (typeof Notification === "undefined" || Notification.permission !== "granted") return 0;
    var n = new Notification(UTF8ToString($0), {body: UTF8ToString($1)});
    n.onclick = function() { window.focus(); n.close(); };
    return 1;
  }, title.c_str(), body.c_str());
  // clang-format on
  if (shown) accepted_.fetch_add(1);
}

}  // namespace lv
