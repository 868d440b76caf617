// System notifications on the desktop: the freedesktop Notifications service
// (org.freedesktop.Notifications on the session bus), which every Linux desktop runs.
//
// The notifier keeps a thread of its own with a GLib main loop and a private bus connection,
// made on the first notification: a slow or missing notification server never holds up the
// frame, and a bus that goes away never ends the process. Without a session bus (no
// DBUS_SESSION_BUS_ADDRESS and no $XDG_RUNTIME_DIR/bus) notifications are dropped with one log
// line; the bus is never started on the user's behalf.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace lv {

class DesktopNotifier {
 public:
  struct Loop;
  struct Options {
    std::string appName = "Lettrovex";
    std::string busAddress;       // empty: the session bus
    int expireMilliseconds = -1;  // -1: as the notification server likes
    // Notifications of one kind are shown at most once in this many seconds: the first at once,
    // those that come meanwhile as one at the end of the stretch, the latest with their count
    // ("(12) title"). A flood of pushes makes a handful of notifications, not thousands.
    double coalesceSeconds = 5;
  };
  // `opened(key)` runs on the notifier's thread when the player clicks a notification.
  using Opened = std::function<void(const std::string& key)>;

  DesktopNotifier(Options options, Opened opened);
  ~DesktopNotifier();  // Stop()
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Queues a notification (any thread); `key` names it for `opened`, `kind` (a duel request, a
  // message...) groups it with the others of its kind for the coalescing above.
  void Show(const std::string& key, const std::string& title, const std::string& body,
            const std::string& kind = "");
  // Ends the loop and joins the thread. Idempotent.
  void Stop();

  // Notifications the notification server accepted so far.
  int accepted() const { return accepted_.load(); }

  // The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user bus in
  // $XDG_RUNTIME_DIR/bus when it exists, else empty.
  static std::string SessionBusAddress();

 private:
  struct Pending;
  void Run();
  bool Connect();  // on the notifier's thread
  void Offer(std::unique_ptr<Pending> pending);
  void Flush(const std::string& kind);
  void ShowNow(std::unique_ptr<Pending> pending);

  Options options_;
  Opened opened_;
  std::unique_ptr<Loop> loop_;
  std::thread thread_;
  std::atomic<int> accepted_{0};
};

}  // namespace lv
