// The push starter: starts the push-notification SDK layer with the application id, keeps the
// device's push user id as a stored preference, and tells the game server that id ("ONE_S") so
// that it can reach this player outside the game.
//
// The SDK is started when the global state first wakes (GlobalData::setUpPushNotifications is
// pointed at StartSdk by the composition root) and again, harmlessly, when the starter runs;
// the starter then follows the SDK's subscription changes. The id is registered at most once
// per run unless it changes: after a sign-in (the first fill of the player record), when the
// SDK reports a new id while a player is signed in, and after the permission prompt.
#pragma once

#include <functional>
#include <string>

#include "core/EventManager.h"
#include "core/Singleton.h"
#include "net/Requester.h"
#include "platform/services/JsonUtil.h"

namespace lv {

struct PushOpenedResult;
struct PushSubscriptionChange;

class PushNotificationInitializer : public Singleton<PushNotificationInitializer> {
 public:
  // The stored preference that holds the push user id.
  static constexpr const char* kPushUserIdKey = "PushUserId";

  // The game server confirmed the push user id in this run.
  bool isPushIDSent = false;

  // The seams to code owned elsewhere. Unset, each falls back to what is noted.
  struct Hooks {
    // Sends a request; unset: the request layer (SocketController::Request).
    Requester request;
    std::function<bool()> isLoggedIn;  // unset: GlobalData::isLoggedIn
  };
  static Hooks& hooks();

  // Starts the SDK: the application id (a setting), the handler of opened notifications, and
  // what a notification does while the window has the focus.
  static void StartSdk();

  // Asks the SDK to show the system's permission prompt; a signed-in player's id is then sent.
  void activate();
  // Sends the stored push user id to the game server, when there is one.
  void RequestSendPushID();
  // RequestSendPushID unless the id was confirmed in this run (or is on its way).
  void CheckIfPushIDSent();
  // A new subscription state from the SDK: the id is stored and, for a signed-in player, sent.
  void OnSubscriptionChanged(const PushSubscriptionChange& change);
  // The player opened a notification: the window comes to the front by itself.
  static void HandleNotificationOpened(const PushOpenedResult& result);

  // The stored push user id ("" when unknown).
  static std::string StoredPushId();

 protected:
  void OnAwake() override;
  void Start() override;
  void OnDestroyed() override;
  void OnQuit() override;

 private:
  bool IsLoggedIn() const;
  void OnPlayerFilled();
  bool requestInFlight_ = false;
  std::string sentId_;  // the id the server confirmed in this run
  Subscription playerFilled_;
};

}  // namespace lv
