#include "settings/PushNotificationInitializer.h"

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "net/ServerRequest.h"
#include "platform/engine/Behaviour.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"

namespace lv {

PushNotificationInitializer::Hooks& PushNotificationInitializer::hooks() {
  static Hooks h;
  return h;
}

void PushNotificationInitializer::StartSdk() {
  PushProvider& sdk = PushNotifications::Provider();
  sdk.Initialize(CurrentSettings().pushAppId);
  sdk.SetNotificationOpenedHandler(&PushNotificationInitializer::HandleNotificationOpened);
  // In front, the game shows the same event itself (the server's push and its banner), so a
  // desktop notification would only say it twice; in the background one is shown.
  sdk.SetInFocusDisplaying(PushInFocusDisplay::None);
}

void PushNotificationInitializer::OnAwake() {
  playerFilled_ =
      EventManager::Subscribe(ClientAction::UPDATE_TOP_PANEL().Value,
                              EventListener::Of(this, &PushNotificationInitializer::OnPlayerFilled));
}

void PushNotificationInitializer::Start() {
  if (isDuplicate()) return;
  StartSdk();
  PushNotifications::Provider().AddSubscriptionObserver(
      Bind(this, &PushNotificationInitializer::OnSubscriptionChanged));
}

void PushNotificationInitializer::OnDestroyed() {
  playerFilled_.Stop();
  // The SDK's threads end with the run they served.
  PushNotifications::Shutdown();
}

void PushNotificationInitializer::OnQuit() { PushNotifications::Shutdown(); }

bool PushNotificationInitializer::IsLoggedIn() const {
  if (hooks().isLoggedIn) return hooks().isLoggedIn();
  GlobalData* gd = GlobalData::Instance();
  return gd && gd->isLoggedIn();
}

std::string PushNotificationInitializer::StoredPushId() { return Prefs().GetString(kPushUserIdKey, ""); }

// The player record is filled by the sign-in reply first: the id goes out once a player is in.
void PushNotificationInitializer::OnPlayerFilled() {
  if (IsLoggedIn()) CheckIfPushIDSent();
}

void PushNotificationInitializer::activate() {
  PushNotifications::Provider().PromptForPushNotifications(BindAlive(this, [this](bool accepted) {
    log::Debug("[Push] permission prompt answered: {}", accepted ? "accepted" : "refused");
    if (IsLoggedIn()) RequestSendPushID();
  }));
}

void PushNotificationInitializer::OnSubscriptionChanged(const PushSubscriptionChange& change) {
  log::Debug("[Push] subscription changed: subscribed {} -> {}", change.from.subscribed,
             change.to.subscribed);
  Prefs().SetString(kPushUserIdKey, change.to.userId);
  Prefs().Save();
  // The same id confirmed again in this run says nothing new to the server.
  if (IsLoggedIn() && !(isPushIDSent && change.to.userId == sentId_)) RequestSendPushID();
}

void PushNotificationInitializer::CheckIfPushIDSent() {
  if (!isPushIDSent && !requestInFlight_) RequestSendPushID();
}

void PushNotificationInitializer::RequestSendPushID() {
  const std::string id = StoredPushId();
  if (id.empty()) {
    log::Debug("[Push] no push user id yet: the registration is cancelled");
    return;
  }
  // The id addresses this device on the push service: a secret for the log.
  log::AddSecret(id);
  log::Debug("[Push] registering the push user id {}", id);
  requestInFlight_ = true;
  auto done = BindAlive(this, [this, id](const Json& reply) {
    log::Debug("[Push] ONE_S reply: {}", json::ForLog{reply});
    requestInFlight_ = false;
    isPushIDSent = true;
    sentId_ = id;
  });
  auto failed = BindAlive(this, [this](const std::string&) { requestInFlight_ = false; });
  // An answer lost with the connection leaves the id unconfirmed: the next check sends it again.
  auto lost = BindAlive(this, [this] { requestInFlight_ = false; });
  SendRequest(hooks().request, ServerRequest::REGISTER_PUSH_ID().Value, Json{{"onesignal", id}},
              std::move(done), std::move(failed), std::move(lost));
}

void PushNotificationInitializer::HandleNotificationOpened(const PushOpenedResult& result) {
  log::Debug("[Push] notification opened: {}", result.notificationId);
}

}  // namespace lv
