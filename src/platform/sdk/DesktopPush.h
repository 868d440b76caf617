// The push-notification provider of the desktop client.
//
// The device's push user id is a topic on the push-notification service that the setting
// push-url names (the dev server locally, or any server of the ntfy kind): 32 random letters
// and digits, made once and kept with the application id in the provider's own record
// ("<data>/push/subscription.json", 0600). Knowing the topic is what lets anyone read it, so it
// never goes to the log.
//
// One worker thread holds one long-lived GET of "<push-url><topic>/json": a stream of one JSON
// object per line ("open", "keepalive", "message"). A stream that ends, fails or stays silent
// beyond idleSeconds is opened again after a back-off (PushBackoff: reconnectMinSeconds, doubled
// after each stream that was not healthy, up to reconnectMaxSeconds), asking with "since" for
// what came after the last message seen. A stream is healthy when it brought a valid message or
// stayed open healthySeconds: one that opens and then fails (closed at once, a line too long,
// garbage) does not start the back-off again, or a broken service would be asked once a second
// for ever. The first stream that opens for a topic makes the subscription active:
// observers hear of the change once (and only then: the record remembers it).
//
// A message reaches the main thread; it becomes a system notification (DesktopNotifier) when
// the window does not have the focus, or always with PushInFocusDisplay::Notification. Opening
// the notification calls the opened handler. Nothing here blocks the frame.
//
// In the page, which has no threads, the stream is the browser's fetch read as it arrives
// (SharedHttp with onData) and the back-off a page timer; the rest is the same.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/DesktopNotifier.h"
#include "platform/sdk/PushNotifications.h"

namespace lv {

// Splits a stream into lines (LF or CRLF). A line longer than the limit is refused: the reader
// reports false and the stream should be dropped.
class PushLineReader {
 public:
  static constexpr size_t kMaxLine = 64 * 1024;
  bool Feed(std::string_view piece, const std::function<void(std::string_view line)>& onLine);

 private:
  std::string partial_;
};

// The wait before the next stream.
class PushBackoff {
 public:
  PushBackoff(double minSeconds, double maxSeconds) : min_(minSeconds), max_(maxSeconds), next_(minSeconds) {}
  // After a stream ended: the seconds to wait before the next one.
  double After(bool healthy) {
    next_ = healthy ? min_ : std::min(next_ * 2, max_);
    return next_;
  }

 private:
  double min_, max_, next_;
};

class DesktopPushProvider : public PushProvider {
 public:
  struct Options {
    std::string pushUrl;              // ends in '/'; empty: no stream, no subscription
    std::filesystem::path stateFile;  // the provider's own record
    double reconnectMinSeconds = 1;
    double reconnectMaxSeconds = 60;
    double idleSeconds = 90;          // the service sends keepalives well within this
    double healthySeconds = 60;       // open this long, a stream counts as healthy
    std::function<bool()> isFocused;  // unset: Application::isFocused
    DesktopNotifier::Options notifier;
  };
  static Options OptionsFromSettings();

  explicit DesktopPushProvider(Options options);
  ~DesktopPushProvider() override;

  void Initialize(const std::string& appId) override;
  bool IsInitialized() const override;
  void SetNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) override;
  void SetInFocusDisplaying(PushInFocusDisplay mode) override;
  void AddSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> observer) override;
  void PromptForPushNotifications(std::function<void(bool accepted)> answered) override;
  PushSubscriptionState GetSubscriptionState() const override;
  void Shutdown() override;

  // What the provider did, for the automation door and tests.
  struct Counts {
    int streamsOpened = 0;   // streams that reached "open"
    int messages = 0;        // messages received (each id once)
    int shown = 0;           // handed to the notifier
    int keptInFocus = 0;     // not shown: the window had the focus
    bool connected = false;  // a stream is open now
  };
  Counts counts() const;
  int notificationsAccepted() const;  // by the notification server

  // A new topic: 32 letters and digits from the secure random source.
  static std::string NewTopic();
  static bool IsTopic(std::string_view s);

  struct Message {
    std::string id, title, body;
    std::string kind;  // the first of its tags ("duel", "friendship", "message"), for coalescing
  };
  struct Shared;

 private:
  void StartWorker();
  void StopWorker();

  Options options_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace lv
