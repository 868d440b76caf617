// The push-notification SDK layer: the service that reaches the player outside the game. The
// SDK gives the device a push user id (what the game server addresses it by), reports when
// that subscription changes, shows the notifications the service delivers, and says when the
// player opens one. One provider serves the process: the desktop provider (DesktopPush.h),
// made from the settings on first use, unless another was set (tests).
//
// Every callback runs on the main thread, in a later frame than the call that caused it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lv {

// What a notification arriving while the game is in front does.
enum class PushInFocusDisplay {
  None,          // nothing: the game shows the same event itself
  Notification,  // a system notification, as in the background
};

struct PushSubscriptionState {
  std::string userId;  // empty until the service gave the device one
  bool subscribed = false;
};

struct PushSubscriptionChange {
  PushSubscriptionState from;
  PushSubscriptionState to;
};

// A notification the player opened.
struct PushOpenedResult {
  std::string notificationId;
  std::string title;
  std::string body;
};

class PushProvider {
 public:
  virtual ~PushProvider() = default;
  // Starts the service for the application id; a second call with the same id does nothing.
  virtual void Initialize(const std::string& appId) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) = 0;
  virtual void SetInFocusDisplaying(PushInFocusDisplay mode) = 0;
  // Changes that happened before an observer was added are delivered to the first one.
  virtual void AddSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> observer) = 0;
  // Asks the system to let notifications show; `answered(accepted)` gets the answer.
  virtual void PromptForPushNotifications(std::function<void(bool accepted)> answered) = 0;
  virtual PushSubscriptionState GetSubscriptionState() const = 0;
  // Stops delivering (no callback runs afterwards).
  virtual void Shutdown() {}
};

class PushNotifications {
 public:
  // The provider, made (the desktop one) on first use.
  static PushProvider& Provider();
  // The provider if one was made; asking makes none.
  static PushProvider* Existing();
  static void SetProvider(std::unique_ptr<PushProvider> provider);
  // Shuts the provider down and forgets it (at exit and between tests).
  static void Shutdown();
};

}  // namespace lv
