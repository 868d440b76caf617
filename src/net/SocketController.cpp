#include "net/SocketController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Utility.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "data/DataSingleMessage.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "platform/engine/MainThread.h"
#include "platform/services/Http.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Numbers.h"
#include "platform/services/Settings.h"
#include "platform/socketio/SocketIOClient.h"

namespace lv {

namespace {

using Json = SocketController::Json;

// 62 characters, so a hash of four has 62^4 = 14,776,336 possible values.
const char* const kHashCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A text field of a server object ("" when it is missing); an object or an array (an "error"
// sent as a structure) reads as its JSON text, so that the player still sees something.
std::string TextOf(const Json& object, const char* key) {
  // The status tells a missing key, which stays "", from a value of another type. The dereference
  // below relies on WrongType being reported only for a key that is present.
  JsonStatus status = JsonStatus::Ok;
  std::string text = json::GetString(object, key, {}, &status);
  if (status == JsonStatus::WrongType) return json::Dump(*json::Find(object, key));
  return text;
}

// Dumps for the log only when the log is on: replies can be large.
std::string ForLog(const Json& j) {
  // The replace handler puts a substitute character where a string holds invalid UTF-8; the
  // default handler would throw, and a log line would then break the handling of a reply.
  return log::Enabled() ? j.dump(-1, ' ', false, Json::error_handler_t::replace) : std::string();
}

// The object under "data" of a push; an empty object when it is missing.
const Json& DataOf(const Json& push) {
  // Static, because the function returns a reference. The other result points into `push`, so it
  // is valid only as long as the caller keeps that object.
  static const Json empty = Json::object();
  if (!push.is_object()) return empty;
  auto it = push.find("data");
  return it != push.end() && it->is_object() ? *it : empty;
}

// The requests the price buttons and the shop send: the server takes gold or gems for them.
bool SpendsCurrency(const std::string& code) {
  static const std::vector<std::string> codes = {ServerRequest::REQUEST_FRIENDSHIP().Value,
                                                 ServerRequest::REQUEST_DUEL_FOR_HOT_PLAYER().Value,
                                                 ServerRequest::REQUEST_DUEL_ON_RANDOM_BOARD().Value,
                                                 ServerRequest::CHANGE_PLAYER_LETTER().Value,
                                                 ServerRequest::FILL_ENERGY_WITH_GEM().Value,
                                                 ServerRequest::JOIN_HOT_PLAYERS().Value,
                                                 ServerRequest::PURCHASE_WITH_GEM().Value};
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

#ifdef __EMSCRIPTEN__
// The page has no threads: a blocking request would hold it until answered, so the probe is
// the browser's fetch, whose page comes back through the main loop. Same reading as the
// desktop's Utility::GetHtmlFromUri: at most 80 characters, padded with NULs, "" on a failure.
void ProbeUrl(const std::string& url, std::function<void(const std::string&)> done) {
  constexpr size_t kProbeChars = 80;
  HttpOptions options;
  options.timeoutSeconds = CurrentSettings().probeTimeout;
  options.maxBodyBytes = kProbeChars;
  options.truncateAtLimit = true;
  SharedHttp().Get(
      url,
      [done = std::move(done)](const HttpResponse& response) {
        std::string page;
        if (response.error.empty() && response.status >= 200 && response.status < 299) {
          page = response.body.substr(0, kProbeChars);
          page.resize(kProbeChars, '\0');
        }
        if (done) done(page);
      },
      options);
}
#else
// The desktop reads the probe at once, on the main thread, as it always has.
void ProbeUrl(const std::string& url, std::function<void(const std::string&)> done) {
  const std::string page = Utility::GetHtmlFromUri(url);
  if (done) done(page);
}
#endif

SocketController::Hooks DefaultHooks() {
  SocketController::Hooks h;
  // The scene assembly shows these in the scene's popups (app/scenes). Without them the error
  // is logged and its callback runs at once, so that no caller waits forever for a button
  // nobody can press.
  h.showConfirm = [](const std::string& title, const std::string& body, const std::string&,
                     std::function<void()> onOk) {
    log::Line("[SocketIO] " + title + ": " + body);
    if (onOk) onOk();
  };
  h.showLoading = [](const std::string& message) { log::Line("[SocketIO] loading: " + message); };
  h.hideLoading = [] {};
  h.isNetworkReachable = [] { return true; };
  h.fetchProbe = ProbeUrl;
  h.fillPlayer = [](const Json& player) {
    GlobalData* g = GlobalData::Instance();
    if (g == nullptr || !g->player) return log::Line("[SocketIO] no global state to fill the player into");
    g->player->Instantiate(player);
  };
  h.isLoggedIn = [] {
    GlobalData* g = GlobalData::Instance();
    return g != nullptr && g->isLoggedIn();
  };
  h.playerFbid = [] {
    GlobalData* g = GlobalData::Instance();
    return g && g->player && g->player->fbid ? *g->player->fbid : std::string();
  };
  h.playerAccessToken = [] {
    GlobalData* g = GlobalData::Instance();
    return g && g->player && g->player->access_token ? *g->player->access_token : std::string();
  };
  h.showNotification = [](SocketController::BannerType, const std::string&, const std::string&,
                          const std::string& title, const std::string& text) {
    log::Line("[SocketIO] notification: " + title + " " + text);
  };
  h.importFacebookLikes = [](std::function<void()> done) {
    log::Line("[SocketIO] no social import in this client");
    if (done) done();
  };
  h.importFacebookPhotos = h.importFacebookLikes;
  return h;
}

// Returns the slot itself, by reference, so that SharedConnection can fill it and
// SetSharedConnection can replace its content.
std::shared_ptr<SocketIOConnection>& SharedSlot() {
  // Statics end in the reverse order of their making. The queue that the client's I/O thread
  // posts to is made first, so that it outlives the client, whose destructor stops the thread.
  MainThreadQueue::instance();
  static std::shared_ptr<SocketIOConnection> slot;
  return slot;
}

}  // namespace

// Made with the defaults at the first call. The reference is to the live set: assigning a member
// changes what later calls of the controller use.
SocketController::Hooks& SocketController::hooks() {
  static Hooks h = DefaultHooks();
  return h;
}

// Assigns over the same object, so references from hooks() stay valid, but any hook installed by a
// scene is gone.
void SocketController::ResetHooksForTesting() { hooks() = DefaultHooks(); }

// Builds the client at the first request for it, from the settings of that moment. A later change
// of the server or caFile setting has no effect on a client already in the slot.
std::shared_ptr<SocketIOConnection> SocketController::SharedConnection() {
  auto& slot = SharedSlot();
  if (!slot) {
    SocketIOOptions options;
    options.url = CurrentSettings().server;
    options.caFile = CurrentSettings().caFile;
    // The frame loop watches the socket while it sleeps, so that a reply wakes it as it wakes
    // the connection's thread. A plain connection's socket it then reads itself; for a TLS
    // one it looks for that thread's hand-over.
    options.socketWatch = [](int fd, bool open, const std::function<void()>& readNow) {
      MainThreadQueue::instance().watch(fd, open, readNow);
    };
    // The second argument is how the client hands work over: its callbacks are posted through
    // RunOnMainThread, which lets the handlers below use the request tables and GlobalData without
    // locks.
    slot = std::make_shared<SocketIOClient>(options,
                                            [](std::function<void()> fn) { RunOnMainThread(std::move(fn)); });
  }
  return slot;
}

// Takes effect for a controller that awakes afterwards, since OnAwake copies the pointer once.
// Passing null empties the slot, and the next SharedConnection builds a client from the settings.
void SocketController::SetSharedConnection(std::shared_ptr<SocketIOConnection> connection) {
  SharedSlot() = std::move(connection);
}

// ---- requests ---------------------------------------------------------------------------

void SocketController::Request(const std::string& serverAction, Json parameters, Callback callback,
                               ErrorCallback errorCallback, LostCallback lostCallback) {
  // The request is stored before it is sent, so that its acknowledgement always finds an entry.
  // Parameters of null are sent as an empty object.
  log::Line("+++ " + serverAction);
  Json envelope = Json::object();
  envelope["action"] = serverAction;
  std::string hash = Utility::RandomString(4, kHashCharacters);
  // A late reply to a signed-out player's request must not reach a new request of that hash.
  while (droppedRequests.count(hash) > 0) hash = Utility::RandomString(4, kHashCharacters);
  envelope["hash"] = hash;
  envelope["data"] = parameters.is_null() ? Json::object() : std::move(parameters);
  // The whole envelope is stored, not just the parameters: sending it again repeats the same hash,
  // and the reply still finds this callback.
  AddRequest(hash, std::move(callback), serverAction, envelope, std::move(errorCallback),
             std::move(lostCallback));
  SocketController* self = Instance();
  if (self == nullptr) return;  // shutting down: nothing to send on
  // Without a socket the entry stays in storedRequestsInClient, from where the next OnOpen sends
  // it.
  if (self->socket) self->socket->Emit(serverAction, envelope);
  self->checkServerStatusAfterAWhile();
}

// Files the request as not yet acknowledged. The time is what the watchdog measures the age of a
// CHECK_SOCKET by.
void SocketController::AddRequest(const std::string& hash, Callback callback, const std::string& serverAction,
                                  Json parameters, ErrorCallback errorCallback, LostCallback lostCallback) {
  SocketRequestData r;
  r.hash = hash;
  r.action = serverAction;
  r.parameters = std::move(parameters);
  r.time = Utility::GetCurrentTime();
  r.callback = std::move(callback);
  r.errorCallback = std::move(errorCallback);
  r.lostCallback = std::move(lostCallback);
  storedRequestsInClient[hash] = std::move(r);
}

// Touches acknowledged requests only; one that still waits for its acknowledgement stays and can
// be sent again. An unknown hash does nothing.
void SocketController::RemoveRequest(const std::string& hash) { storedRequestsInServer.erase(hash); }

void SocketController::DropPendingRequests() {
  for (RequestTable* table : {&storedRequestsInClient, &storedRequestsInServer}) {
    for (const auto& [hash, r] : *table) {
      log::Line("[SocketIO] dropped at sign-out: " + r.action + " : " + hash);
      droppedRequests.insert(hash);
    }
    table->clear();
  }
  lostRequests.clear();  // their replies were lost already: nothing of them comes any more
}

// ---- connection events ------------------------------------------------------------------

void SocketController::OnAwake() {
  // Handlers first, Connect last: an event that arrived before its handler was registered would be
  // missed, and a missed "open" would leave waiting requests unsent.
  socket = SharedConnection();
  Register("open", &SocketController::OnOpen);
  Register("error", &SocketController::OnError);
  Register("close", &SocketController::OnClose);
  for (const std::string& code : ServerRequest::commandsForAllReceived())
    Register(code, &SocketController::OnReply);
  Register(ServerRequest::SERVER_RESPONSE_SESSION_CLOSED(), &SocketController::SessionCloseReceived);
  RegisterPushHandlers();
  Register(ServerOnlineAction::RECEIVED_CLIENT_ACTION(), &SocketController::serverReceivedClientAction);
  socket->Connect();
}

// Stops the timers before the connection goes, so that no check runs on a closed socket. The
// connection object itself stays in the shared slot.
void SocketController::OnDestroyed() {
  CancelInvoke();
  if (socket) socket->Close();
}

void SocketController::Register(const std::string& event,
                                void (SocketController::*handler)(const std::string&, const Json&)) {
  socket->On(event, Bind(this, handler));
}

void SocketController::OnOpen(const std::string&, const Json& data) {
  // A server that recovered the connection's state replays what it sent while the connection
  // was down, acknowledged requests' replies among it. Any other new connection has lost them:
  // they are put aside at once (a late reply finds nothing), and dealt with once the server has
  // answered "CH_SR", the first request of every connection.
  if (!json::GetBool(data, "recovered")) {
    for (auto& [hash, r] : storedRequestsInServer) {
      log::Line("[SocketIO] reply lost with the connection: " + r.action + " : " + hash);
      lostRequests[hash] = std::move(r);
    }
    storedRequestsInServer.clear();
  }
  ResendRemainingRequests();
}

void SocketController::RefreshPlayerRecord() {
  Request(ServerRequest::GET_PLAYER_DATA(), Json{{"lang", GlobalData::currentLanguage}},
          [](const Json& reply) {
            if (const Json* player = json::Find(reply, "data"); player && player->is_object())
              hooks().fillPlayer(*player);
          });
}

void SocketController::AcknowledgedRequestsLost() {
  // The server has carried these out (or refused them) and its answers went with the old
  // connection. Sending them again could play a move twice; their callers read again what they
  // touched instead, and the player record (currencies, energy) is fetched again for all.
  RequestTable lost;
  lost.swap(lostRequests);
  bool gameRequest = false;
  for (const auto& [hash, r] : lost) {
    if (r.action != ServerRequest::CHECK_SOCKET().Value && r.action != ServerRequest::CHECK_SERVER().Value)
      gameRequest = true;
  }
  if (!gameRequest) return;
  const std::string& text = Localization::CONNECTION_LOST_REFRESHED();
  hooks().showConfirm(Localization::CONNECTION_LOST_TITLE(), text, Localization::OKAY(), {});
  // Asked first, so that its answer is there when the callers' own answers come in.
  RefreshPlayerRecord();
  for (auto& [hash, r] : lost) {
    if (r.lostCallback)
      r.lostCallback();
    else if (r.errorCallback)
      r.errorCallback(text);
  }
}

// Leaves the request tables as they are; what was pending is settled by the next OnOpen or by the
// watchdog.
void SocketController::OnError(const std::string& event, const Json& data) {
  log::Line("[SocketIO] Error received: " + event + " " + ForLog(data) + " " + event);
}

// Keeps the pending requests too, since a connection that opens again still needs them.
void SocketController::OnClose(const std::string& event, const Json& data) {
  log::Line("[SocketIO] Close received: " + event + " " + ForLog(data));
}

// The server's acknowledgement: it has the request, though not yet an answer. From here on the
// watchdog ignores the request and no resend picks it up. A repeated acknowledgement, or one for a
// request dropped at sign-out, finds no entry and is only logged.
void SocketController::serverReceivedClientAction(const std::string&, const Json& data) {
  const std::string hash = TextOf(data, "hash");
  auto it = storedRequestsInClient.find(hash);
  if (it == storedRequestsInClient.end()) {
    log::Line("> ERROR > LIST doesnt contain HASH " + hash);
    return;
  }
  // Moved out before the erase, which destroys the entry that `it` points to.
  SocketRequestData moved = std::move(it->second);
  storedRequestsInClient.erase(hash);
  storedRequestsInServer[hash] = std::move(moved);
}

void SocketController::OnReply(const std::string& event, const Json& reply) {
  if (!reply.is_object()) {
    log::Line("[SocketIO] reply of " + event + " is not an object, ignored");
    return;
  }
  const std::string hash = TextOf(reply, "hash");
  if (droppedRequests.erase(hash) > 0) {
    log::Line("[SocketIO] reply of " + event + " to a request of a signed-out player, ignored");
    return;
  }
  GlobalData::RecordServerTime(reply);
  if (log::Enabled())
    log::Line("[SocketIO] ALL received: " + event + " " + ForLog(reply) +
              " > ST: " + fmt::format("{}", GlobalData::servertime));

  if (reply.contains("error")) {
    const std::string error = TextOf(reply, "error");
    log::Line("error: " + error);
    ErrorCallback onError;
    if (auto it = storedRequestsInServer.find(hash); it != storedRequestsInServer.end())
      onError = it->second.errorCallback;
    RemoveRequest(hash);
    hooks().showConfirm(Localization::ERROR(), error, Localization::OKAY(), [onError, error] {
      if (onError) onError(error);
    });
    // A paid request the server refused: most likely the balance it holds is below the one
    // shown here, so the player record is read again and the top bar shows the server's.
    if (SpendsCurrency(event)) RefreshPlayerRecord();
    return;
  }
  auto it = storedRequestsInServer.find(hash);
  if (it == storedRequestsInServer.end()) {
    log::Line("!!! Client Callback is removed FOR HASH: " + hash);
    RemoveRequest(hash);
    return;
  }
  Callback callback = it->second.callback;  // the table may change while it runs
  if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
    if (auto player = data->find("player"); player != data->end() && player->is_object())
      hooks().fillPlayer(*player);
  }
  if (callback) callback(reply);
  RemoveRequest(hash);
}

// ---- watchdog, resend, session restore ----------------------------------------------------

void SocketController::checkServerStatusAfterAWhile() {
  // Cancelling first keeps a single timer, counted from the latest request. With a delay of D,
  // requests at 0 and 2 lead to one check at 2 + D, provided D is more than 2.
  RunOnMainThread(Bind(this, [](SocketController* self) {
    self->CancelInvoke("checkServerStatus");
    self->Invoke("checkServerStatus", self->SERVER_CHECK_DELAY,
                 Bind(self, &SocketController::checkServerStatus));
  }));
}

void SocketController::checkServerStatus() {
  log::Line("SERVER CHECK");
  const SocketRequestData* check = nullptr;
  for (const auto& [hash, r] : storedRequestsInClient) {
    log::Line("> " + r.action + " : " + hash);
    if (r.action == ServerRequest::CHECK_SOCKET().Value) check = &r;
  }
  if (storedRequestsInClient.empty()) {
    hooks().hideLoading();
    return;
  }
  if (check != nullptr) {
    const double now = Utility::GetCurrentTime();
    log::Line(
        fmt::format("[CHECK REQUEST] time: {} delay: {} now: {}", check->time, SERVER_CHECK_DELAY, now));
    if (now < check->time + SERVER_CHECK_DELAY) return;  // the next request schedules the next check
    if (probing) return;                                 // its page schedules the next check
    hooks().showLoading(Localization::CHECKING_CONNECTION());
    if (!hooks().isNetworkReachable()) {
      hooks().showLoading(Localization::PLEASE_CHECK_INTERNET_CONNECTION());
      checkServerStatusAfterAWhile();
      return;
    }
    probing = true;
    hooks().fetchProbe(
        CurrentSettings().probeUrl,
        Bind(this, [](SocketController* self, const std::string& page) { self->ProbeAnswered(page); }));
    return;
  }
  Request(ServerRequest::CHECK_SOCKET(), Json::object(), [](const Json&) {
    ResendRemainingRequests();
    hooks().hideLoading();
  });
}

void SocketController::ProbeAnswered(const std::string& page) {
  probing = false;
  // The check was answered while the probe was out: the server is back and its answer has
  // hidden the popup already.
  const bool checkPending = std::any_of(
      storedRequestsInClient.begin(), storedRequestsInClient.end(),
      [](const auto& entry) { return entry.second.action == ServerRequest::CHECK_SOCKET().Value; });
  if (!checkPending) return;
  if (page.empty())
    hooks().showLoading(Localization::PLEASE_CHECK_INTERNET_CONNECTION());
  else if (page.find(CurrentSettings().probeMarker) != std::string::npos)
    hooks().showLoading(Localization::LETTROVEX_HAS_SOME_PROBLEMS());
  else
    hooks().showLoading(Localization::INTERNET_CONNECTION_HAS_SOME_PROBLEMS());
  checkServerStatusAfterAWhile();
}

void SocketController::ResendRemainingRequests() {
  std::vector<std::string> drop;
  std::vector<std::string> resend;
  for (const auto& [hash, r] : storedRequestsInClient) {
    if (r.action == ServerRequest::CHECK_SOCKET().Value)
      drop.push_back(hash);
    else
      resend.push_back(hash);
  }
  for (const auto& hash : drop) storedRequestsInClient.erase(hash);
  Request(ServerRequest::CHECK_SERVER(), Json::object(), [resend](const Json&) {
    SocketController* self = Instance();
    if (self == nullptr || !self->socket) return;
    for (const auto& hash : resend) {
      // One acknowledged or answered meanwhile is the server's now: sending it again would
      // have it done twice.
      auto it = storedRequestsInClient.find(hash);
      if (it == storedRequestsInClient.end()) continue;
      self->socket->Emit(it->second.action, it->second.parameters);
    }
    // What the server owed when the connection went: once the server answers again.
    if (!lostRequests.empty()) self->AcknowledgedRequestsLost();
  });
}

// Restores a session without the player noticing: signs in with the known identity, then sends the
// refused request again from the login's callback, so that it arrives in the new session. Signed
// out, there is no session to restore.
void SocketController::SessionCloseReceived(const std::string& event, const Json& data) {
  log::Line("[SocketIO] SessionCloseReceived: " + event + " " + ForLog(data));
  if (!hooks().isLoggedIn()) return;
  const std::string action = TextOf(data, "action");
  // Tested with contains first: operator[] on a const Json requires the key to exist.
  Json again = data.is_object() && data.contains("data") ? data["data"] : Json::object();
  Json login = Json::object();
  login["deviceid"] = GlobalData::deviceIdentifier;
  login["facebook"] = hooks().playerFbid();
  login["access_token"] = hooks().playerAccessToken();
  login["lang"] = GlobalData::currentLanguage;
  Request(ServerRequest::LOGIN_KELIME_OYUNU(), login, [action, again](const Json& reply) {
    log::Line("DeviceLoginResponse:" + ForLog(reply));
    log::Line("sending again:  ac: " + action + " - " + ForLog(again));
    SocketController* self = Instance();
    if (self == nullptr || !self->socket || action.empty()) return;
    // Emitted directly rather than through Request, which would wrap the data in a new envelope
    // with a new hash and a second table entry.
    self->socket->Emit(action, again);
  });
}

// ---- server pushes ------------------------------------------------------------------------

void SocketController::RegisterPushHandlers() {
  // Pushes have handlers apart from OnReply because they answer no request: there is no stored
  // callback to look up by hash.
  Register(ServerOnlineAction::USER_RECEIVED_MESSAGE(), &SocketController::ChatMessageReceived);
  Register(ServerOnlineAction::USER_RECEIVED_DUEL_REQUEST(), &SocketController::duelRequestReceived);
  Register(ServerOnlineAction::USER_RECEIVED_FRIENDSHIP_REQUEST(),
           &SocketController::friendshipRequestReceived);
  Register(ServerOnlineAction::USER_RECEIVED_NOTIFICATION(), &SocketController::notificationReceived);
  Register(ServerOnlineAction::HOT_PLAYER_ADDED(), &SocketController::hotPlayerAdded);
  Register(ServerOnlineAction::HOT_PLAYER_REMOVED(), &SocketController::hotPlayerRemoved);
  Register(ServerOnlineAction::HOT_PLAYER_LIST(), &SocketController::hotPlayerNewList);
  Register(ServerOnlineAction::NEED_FACEBOOK_UPDATE(), &SocketController::updateFacebookContent);
}

void SocketController::ChatMessageReceived(const std::string& event, const Json& data) {
  log::Line("[SocketIO] ChatMessageReceived: " + event + " " + ForLog(data));
  const Json& body = DataOf(data);
  auto message = std::make_shared<DataSingleMessage>();
  if (!body.contains("message") || !message->Fill(body["message"])) {
    log::Line("[SocketIO] ChatMessageReceived: no usable message, ignored");
    return;
  }
  GlobalData* g = GlobalData::Instance();
  // Nothing to show for a message of nobody, of the player himself (there is no conversation
  // with oneself), or one already held (a message is counted and shown once).
  const bool own = g && g->player && g->player->pid && *g->player->pid == message->senderId;
  auto known = g ? g->friendList.Get(message->senderId) : nullptr;
  if (message->mid.empty() || message->senderId.empty() || own ||
      (known && known->messages.HasKey(message->mid))) {
    log::Line(
        "[SocketIO] ChatMessageReceived: a message without a sender, from the player or already held, "
        "ignored");
    return;
  }
  GlobalData::countUnreadMessages = SaturatingAdd(GlobalData::countUnreadMessages, 1);
  if (g) {
    if (known)
      known->addSingleMessage(message);
    else
      g->friendList.AddItem(std::make_shared<DataChallenge>(message));
    g->friendList.Sort();  // the friend with the newest message first
  }
  hooks().showNotification(BannerType::Message, message->senderFbid, message->senderId, message->senderPn,
                           message->content);
  EventManager::TriggerEvent(ServerOnlineAction::USER_RECEIVED_MESSAGE(), message);
}

namespace {

// The shared steps of a duel or friendship invitation.
void InvitationReceived(const std::string& name, const std::string& event, const Json& data, bool duel) {
  log::Line("[SocketIO] " + name + ": " + event + " " + ForLog(data));
  const Json& body = DataOf(data);
  const Json& request = body.contains("request") ? body["request"] : Json::object();
  GlobalData* g = GlobalData::Instance();
  std::string inviter;
  if (request.is_object() && request.contains("inviter")) inviter = TextOf(request["inviter"], "pn");
  const bool stored = g && (duel ? g->addSingleDuelRequest(request) : g->addSingleFriendRequest(request));
  if (!stored) return;  // nobody to answer: no banner, nothing to redraw
  // The waiting-request counts are the server's ("G_RQC"); a push only adds the row.
  EventManager::TriggerEvent(event);
  const std::string& title = duel ? Localization::NOTIFICATION_TITLE_DUEL_REQUEST()
                                  : Localization::NOTIFICATION_TITLE_FRIENDSHIP_REQUEST();
  const std::string& text = duel ? Localization::NOTIFICATION_DESC_DUEL_REQUEST()
                                 : Localization::NOTIFICATION_DESC_FRIENDSHIP_REQUEST();
  SocketController::hooks().showNotification(
      duel ? SocketController::BannerType::DuelInvite : SocketController::BannerType::FriendshipInvite, "",
      "", title, ReplaceAll(text, "%V0%", inviter));
}

}  // namespace

// `true` selects the duel list, counter, texts and banner in the shared steps.
void SocketController::duelRequestReceived(const std::string& event, const Json& data) {
  InvitationReceived("duelRequestReceived", event, data, true);
}

// The same steps with the friendship list, counter, texts and banner.
void SocketController::friendshipRequestReceived(const std::string& event, const Json& data) {
  InvitationReceived("friendshipRequestReceived", event, data, false);
}

void SocketController::notificationReceived(const std::string& event, const Json& data) {
  log::Line("[SocketIO] notificationReceived: " + event + " " + ForLog(data));
  EventManager::TriggerEvent(event);
  const Json& body = DataOf(data);
  const Json& n = body.contains("notification") ? body["notification"] : Json::object();
  const std::string type = TextOf(n, "type");
  // A missing or unknown type still gives a banner, of the kind Other.
  BannerType banner = type == "reward"    ? BannerType::ServerReward
                      : type == "warning" ? BannerType::Warning
                                          : BannerType::Other;
  hooks().showNotification(banner, "", "", TextOf(n, "title"), TextOf(n, "content"));
}

// The event is triggered even if the push held no usable player.
void SocketController::hotPlayerAdded(const std::string& event, const Json& data) {
  log::Line("[SocketIO] hotPlayerAdded: " + event + " " + ForLog(data));
  const Json& body = DataOf(data);
  if (GlobalData* g = GlobalData::Instance(); g && body.contains("hot") && body["hot"].is_object())
    g->addNewHotPlayerData(body["hot"]);
  EventManager::TriggerEvent(event);
}

void SocketController::hotPlayerRemoved(const std::string& event, const Json& data) {
  log::Line("[SocketIO] hotPlayerRemoved: " + event + " " + ForLog(data));
}

void SocketController::hotPlayerNewList(const std::string& event, const Json& data) {
  log::Line("[SocketIO] hotPlayerNewList: " + event + " " + ForLog(data));
  const Json& body = DataOf(data);
  if (GlobalData* g = GlobalData::Instance()) {
    // Both parts are loaded before the event is triggered, so listeners are told once for the two.
    // Either key may be missing.
    if (body.contains("list")) g->LoadHotPlayers(body["list"]);
    if (body.contains("extra")) g->LoadHotPlayers(body["extra"]);
  }
  EventManager::TriggerEvent(event);
}

void SocketController::updateFacebookContent(const std::string& event, const Json& data) {
  log::Line("[SocketIO] updateFacebookContent: " + event + " " + ForLog(data));
  // Nested so that the photos start after the likes have finished, and the completion is logged
  // after both.
  hooks().importFacebookLikes(
      [] { hooks().importFacebookPhotos([] { log::Line("FACEBOOK FORCED UPDATE IS COMPLETED"); }); });
}

}  // namespace lv
