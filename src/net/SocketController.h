// The request layer: the only way the game talks to the server. Every request is an event
// named by its code whose one argument is an envelope {"action","hash","data"}; the server
// acknowledges it with "_RCA_" {"hash"} and answers on the same event name with the hash.
// The layer keeps every request until it is answered, resends what the server never
// received when the connection comes back, restores a closed session, and tells the user
// what is wrong while the server does not answer (the watchdog). A request the server
// acknowledged is never sent again: when the connection comes back without the server's
// state (a restart, an expired session), its reply is gone, and its caller re-reads what it
// touched instead (see Request).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "core/Singleton.h"
#include "platform/services/JsonUtil.h"
#include "platform/socketio/SocketIOConnection.h"

namespace lv {

class SocketController : public Singleton<SocketController> {
 public:
  using Json = nlohmann::ordered_json;
  using Callback = std::function<void(const Json& reply)>;
  using ErrorCallback = std::function<void(const std::string& error)>;
  using LostCallback = std::function<void()>;

  // One pending request.
  struct SocketRequestData {
    std::string hash;
    std::string action;
    Json parameters;  // the whole envelope as sent
    double time = 0;  // Utility::GetCurrentTime() when created
    Callback callback;
    ErrorCallback errorCallback;  // may be empty
    LostCallback lostCallback;    // may be empty
  };
  // Keyed by hash, in the order the requests were added (the resend order).
  using RequestTable = nlohmann::ordered_map<std::string, SocketRequestData>;

  // Sent and not yet acknowledged.
  static inline RequestTable storedRequestsInClient{};
  // Acknowledged ("_RCA_") and not yet answered.
  static inline RequestTable storedRequestsInServer{};
  // Acknowledged requests whose replies went with a connection the server could not recover;
  // their callers hear of it once the new connection's "CH_SR" is answered.
  static inline RequestTable lostRequests{};
  // Hashes of requests dropped at sign-out whose replies may still come.
  static inline std::unordered_set<std::string> droppedRequests{};

  std::shared_ptr<SocketIOConnection> socket;
  float SERVER_CHECK_DELAY = 10;

  // Sends one request; `callback` gets the whole reply on the main thread later,
  // `errorCallback` the server's error text after the user closed the error popup.
  // `lostCallback` runs instead when the server acknowledged the request and its reply was
  // lost with the connection (the server came back without the connection's state): the
  // request may or may not have been carried out, so the caller reads again what it touched
  // and unlocks. Without one, `errorCallback` gets the CONNECTION_LOST_REFRESHED text. Either
  // way the player sees that text in a popup and the player record is fetched again.
  static void Request(const std::string& serverAction, Json parameters, Callback callback,
                      ErrorCallback errorCallback = {}, LostCallback lostCallback = {});
  static void AddRequest(const std::string& hash, Callback callback, const std::string& serverAction,
                         Json parameters, ErrorCallback errorCallback, LostCallback lostCallback = {});
  // Removes `hash` from storedRequestsInServer only.
  static void RemoveRequest(const std::string& hash);
  // Signing out: every pending request is forgotten, so that nothing of the old session runs
  // in the next one (no callback, no player record filled, no error shown, nothing resent).
  // Replies that still come for them are ignored.
  static void DropPendingRequests();

  // Sends "CH_SR"; once it is answered, emits again (same envelope, same hash) every request
  // that is still unacknowledged. "CH_SK" requests are dropped instead.
  static void ResendRemainingRequests();
  // One run of the watchdog.
  void checkServerStatus();
  // (Re)starts the watchdog: one check SERVER_CHECK_DELAY seconds after the latest call.
  // Safe from any thread.
  void checkServerStatusAfterAWhile();
  // The probe's page came: tells what is wrong and checks again after a while.
  void ProbeAnswered(const std::string& page);
  bool probing = false;  // a probe is out; the checks wait for its page

  // Kinds of the in-game notification banner.
  enum class BannerType { Message, DuelInvite, FriendshipInvite, ServerReward, Warning, Other };

  // What the layer needs from outside itself, replaceable by tests and wired to the popups,
  // the banner and the social import by the code that owns them (until then they log, or
  // run the popup's button at once so that no caller waits for it).
  struct Hooks {
    // The confirmation popup: title, body, button text, what the button does.
    std::function<void(const std::string&, const std::string&, const std::string&, std::function<void()>)>
        showConfirm;
    std::function<void(const std::string& message)> showLoading;
    std::function<void()> hideLoading;  // only if a loading popup exists
    std::function<bool()> isNetworkReachable;
    // The connectivity probe: a GET of `url` under Utility::GetHtmlFromUri's rules, whose page
    // ("" when nothing usable came) goes to `done` on the main thread, at once or later. The
    // desktop reads it at once (blocking); the page waits for the browser's fetch.
    std::function<void(const std::string& url, std::function<void(const std::string& page)> done)> fetchProbe;
    std::function<void(const Json& player)> fillPlayer;  // DataPlayer::Instantiate on the player record
    std::function<bool()> isLoggedIn;
    // The signed-in player's social-network id and access token ("" when absent).
    std::function<std::string()> playerFbid;
    std::function<std::string()> playerAccessToken;
    // The banner: a chat message shows the sender's photo (fbid, pid) and name; the other
    // kinds a title and a text.
    std::function<void(BannerType type, const std::string& fbid, const std::string& pid,
                       const std::string& title, const std::string& text)>
        showNotification;
    // The social-network import of the player's likes, then photos; each calls `done` at the end.
    std::function<void(std::function<void()> done)> importFacebookLikes;
    std::function<void(std::function<void()> done)> importFacebookPhotos;
  };
  static Hooks& hooks();
  static void ResetHooksForTesting();

  // The one connection the request layer and the push handlers share: made from the
  // settings (server address, CA file) on first use, unless one was set.
  static std::shared_ptr<SocketIOConnection> SharedConnection();
  static void SetSharedConnection(std::shared_ptr<SocketIOConnection> connection);

 protected:
  void OnAwake() override;
  void OnDestroyed() override;

 private:
  void Register(const std::string& event, void (SocketController::*handler)(const std::string&, const Json&));
  void OnOpen(const std::string& event, const Json& data);
  void OnError(const std::string& event, const Json& data);
  void OnClose(const std::string& event, const Json& data);
  void OnReply(const std::string& event, const Json& reply);
  // The connection came back without the server's state: the acknowledged requests' replies
  // will not come (lostRequests).
  void AcknowledgedRequestsLost();
  // "G_PLD": the player record as the server holds it.
  static void RefreshPlayerRecord();
  void serverReceivedClientAction(const std::string& event, const Json& data);
  void SessionCloseReceived(const std::string& event, const Json& data);

  // Server pushes.
  void RegisterPushHandlers();
  void ChatMessageReceived(const std::string& event, const Json& data);
  void duelRequestReceived(const std::string& event, const Json& data);
  void friendshipRequestReceived(const std::string& event, const Json& data);
  void notificationReceived(const std::string& event, const Json& data);
  void hotPlayerAdded(const std::string& event, const Json& data);
  void hotPlayerRemoved(const std::string& event, const Json& data);
  void hotPlayerNewList(const std::string& event, const Json& data);
  void updateFacebookContent(const std::string& event, const Json& data);
};

}  // namespace lv
