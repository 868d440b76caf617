#include "platform/sdk/DesktopPush.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/sdk/OAuthSupport.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/Http.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace lv {

// ---- lines --------------------------------------------------------------------------------

bool PushLineReader::Feed(std::string_view piece, const std::function<void(std::string_view line)>& onLine) {
  size_t start = 0;
  while (start < piece.size()) {
    const size_t nl = piece.find('\n', start);
    const size_t end = nl == std::string_view::npos ? piece.size() : nl;
    if (partial_.size() + (end - start) > kMaxLine) {
      partial_.clear();
      return false;
    }
    partial_.append(piece.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    std::string_view line(partial_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) onLine(line);
    partial_.clear();
    start = nl + 1;
  }
  return true;
}

// ---- what the main thread and the worker share ---------------------------------------------

struct DesktopPushProvider::Shared {
  // Worker side.
  std::mutex mutex;
  std::condition_variable wake;
  std::atomic<bool> stop{false};
  std::string topic;   // set before the worker starts
  std::string lastId;  // the last message seen (under mutex)

  // Main thread only.
  std::string appId;
  bool initialized = false;
  bool shutDown = false;
  PushSubscriptionState state;
  PushInFocusDisplay mode = PushInFocusDisplay::Notification;
  std::function<void(const PushOpenedResult&)> opened;
  std::vector<std::function<void(const PushSubscriptionChange&)>> observers;
  std::vector<PushSubscriptionChange> undelivered;  // changes before the first observer
  std::deque<Message> recent;                       // the last messages, for duplicates and opening
  std::function<bool()> isFocused;
  std::filesystem::path stateFile;
  std::unique_ptr<DesktopNotifier> notifier;
  Counts counts;
#ifdef __EMSCRIPTEN__
  // The page's stream (no worker there): the browser's fetch, and a page timer for the back-off.
  Options options;
  std::optional<PushBackoff> backoff;
  HttpClient::RequestId stream = 0;
  long retryTimer = 0;
  std::weak_ptr<Shared>* retryTarget = nullptr;  // the timer's, freed by whoever ends it
#endif
};

namespace {

using Shared = DesktopPushProvider::Shared;

constexpr size_t kRecent = 32;
constexpr const char* kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Runs fn on the main thread with the shared state, unless the provider is gone by then.
void Post(const std::weak_ptr<Shared>& weak, std::function<void(Shared&)> fn) {
  RunOnMainThread([weak, fn = std::move(fn)] {
    if (auto s = weak.lock(); s && !s->shutDown) fn(*s);
  });
}

void SaveState(Shared& s) {
  if (s.stateFile.empty()) return;
  Json record{{"appId", s.appId}, {"userId", s.state.userId}, {"subscribed", s.state.subscribed}};
  std::string error;
  if (!files::EnsureDirectory(s.stateFile.parent_path(), 0700, false, &error) ||
      !files::WriteFileAtomically(s.stateFile, json::Dump(record), 0600, &error)) {
    log::Warn("[Push] cannot keep the subscription: {}", error);
  }
}

void Notify(Shared& s, const PushSubscriptionChange& change) {
  if (s.observers.empty()) {
    s.undelivered.push_back(change);
    return;
  }
  for (const auto& o : s.observers) o(change);
}

void OnStreamOpened(Shared& s) {
  ++s.counts.streamsOpened;
  s.counts.connected = true;
  if (s.state.subscribed) return;
  PushSubscriptionChange change{s.state, s.state};
  change.to.subscribed = true;
  s.state = change.to;
  SaveState(s);
  log::Info("[Push] subscribed");
  Notify(s, change);
}

void OnMessage(Shared& s, DesktopPushProvider::Message m) {
  if (std::any_of(s.recent.begin(), s.recent.end(), [&](const auto& r) { return r.id == m.id; })) return;
  s.recent.push_back(m);
  if (s.recent.size() > kRecent) s.recent.pop_front();
  ++s.counts.messages;
  const bool focused = s.isFocused ? s.isFocused() : Application::isFocused();
  if (focused && s.mode == PushInFocusDisplay::None) {
    ++s.counts.keptInFocus;
    return;
  }
  ++s.counts.shown;
  if (s.notifier) s.notifier->Show(m.id, m.title, m.body, m.kind);
}

void OnOpened(Shared& s, const std::string& id) {
  auto it = std::find_if(s.recent.begin(), s.recent.end(), [&](const auto& r) { return r.id == id; });
  PushOpenedResult result{id, {}, {}};
  if (it != s.recent.end()) {
    result.title = it->title;
    result.body = it->body;
  }
  // As on a phone, opening a notification brings the game to the front.
  Application::BringToFront();
  if (s.opened) s.opened(result);
}

enum class LineKind { Other, Open, Message };

// One line of a stream: what it was.
LineKind HandleLine(std::string_view line, const std::weak_ptr<Shared>& weak, Shared& shared) {
  Json j;
  if (!json::Parse(line, j) || !j.is_object()) return LineKind::Other;
  const std::string event = json::GetString(j, "event");
  if (event == "open") {
    Post(weak, [](Shared& s) { OnStreamOpened(s); });
    return LineKind::Open;
  }
  if (event != "message") return LineKind::Other;  // keepalives and what this client does not know
  DesktopPushProvider::Message m{
      json::GetString(j, "id"), json::GetString(j, "title"), json::GetString(j, "message"), {}};
  if (const Json* tags = json::Find(j, "tags");
      tags && tags->is_array() && !tags->empty() && (*tags)[0].is_string())
    m.kind = (*tags)[0].get<std::string>().substr(0, 64);
  if (m.id.empty() || m.id.size() > 128) return LineKind::Other;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.lastId = m.id;
  }
  Post(weak, [m = std::move(m)](Shared& s) mutable { OnMessage(s, std::move(m)); });
  return LineKind::Message;
}

#ifdef __EMSCRIPTEN__
void OpenWebStream(const std::shared_ptr<Shared>& shared);

void RetryWebStream(void* data) {
  std::unique_ptr<std::weak_ptr<Shared>> weak(static_cast<std::weak_ptr<Shared>*>(data));
  auto shared = weak->lock();
  if (!shared) return;
  shared->retryTimer = 0;
  shared->retryTarget = nullptr;
  if (!shared->stop) OpenWebStream(shared);
}

// One stream, read piece by piece as the browser's fetch brings it; when it ends, the next one
// after the back-off, as the desktop's worker does.
void OpenWebStream(const std::shared_ptr<Shared>& shared) {
  const DesktopPushProvider::Options& options = shared->options;
  if (!shared->backoff) shared->backoff.emplace(options.reconnectMinSeconds, options.reconnectMaxSeconds);
  std::string url = options.pushUrl + shared->topic + "/json";
  if (!shared->lastId.empty()) url += "?since=" + oauth::UrlEncode(shared->lastId);
  struct Stream {
    PushLineReader reader;
    std::optional<std::chrono::steady_clock::time_point> openedAt;
    bool gotMessage = false;
  };
  auto stream = std::make_shared<Stream>();
  std::weak_ptr<Shared> weak = shared;
  HttpOptions http;
  http.timeoutSeconds = 0;  // the stream stays open
  http.connectTimeoutSeconds = 15;
  http.idleSeconds = options.idleSeconds;
  http.followRedirects = false;
  http.onData = [weak, stream](std::string_view piece) {
    auto s = weak.lock();
    if (!s || s->stop) return false;
    return stream->reader.Feed(piece, [&](std::string_view line) {
      const LineKind kind = HandleLine(line, weak, *s);
      if (kind == LineKind::Open && !stream->openedAt) stream->openedAt = std::chrono::steady_clock::now();
      if (kind == LineKind::Message) stream->gotMessage = true;
    });
  };
  shared->stream = SharedHttp().Get(
      url,
      [weak, stream](const HttpResponse& r) {
        auto s = weak.lock();
        if (!s || s->stop) return;
        s->stream = 0;
        s->counts.connected = false;
        if (r.status != 0 && r.status != 200) log::Info("[Push] the push service answered {}", r.status);
        const bool healthy =
            stream->gotMessage ||
            (stream->openedAt && std::chrono::steady_clock::now() - *stream->openedAt >=
                                     std::chrono::duration<double>(s->options.healthySeconds));
        const double wait = s->backoff->After(healthy);
        s->retryTarget = new std::weak_ptr<Shared>(weak);
        s->retryTimer = emscripten_set_timeout(&RetryWebStream, wait * 1000, s->retryTarget);
      },
      http);
}
#endif

}  // namespace

// ---- the provider ---------------------------------------------------------------------------

DesktopPushProvider::Options DesktopPushProvider::OptionsFromSettings() {
  Options o;
  o.pushUrl = CurrentSettings().pushUrl;
  if (!o.pushUrl.empty() && o.pushUrl.back() != '/') o.pushUrl.push_back('/');
  if (!AppFolders().data.empty()) o.stateFile = AppFolders().data / "push" / "subscription.json";
  return o;
}

DesktopPushProvider::DesktopPushProvider(Options options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
  shared_->isFocused = options_.isFocused;
  shared_->stateFile = options_.stateFile;
}

DesktopPushProvider::~DesktopPushProvider() { Shutdown(); }

std::string DesktopPushProvider::NewTopic() {
  std::string out;
  const size_t n = std::char_traits<char>::length(kAlphabet);  // 62
  while (out.size() < 32) {
    for (uint8_t b : crypto::RandomBytes(64)) {
      if (b >= 256 - 256 % n) continue;  // every letter equally likely
      out.push_back(kAlphabet[b % n]);
      if (out.size() == 32) break;
    }
  }
  return out;
}

bool DesktopPushProvider::IsTopic(std::string_view s) {
  return s.size() >= 16 && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

void DesktopPushProvider::Initialize(const std::string& appId) {
  Shared& s = *shared_;
  if (s.shutDown || (s.initialized && s.appId == appId)) return;
  if (s.initialized) StopWorker();
  s.appId = appId;
  s.initialized = true;
  // The record of an earlier run, when it is for this application.
  PushSubscriptionState kept;
  if (!s.stateFile.empty()) {
    if (auto text = files::ReadFile(s.stateFile, nullptr, 64 * 1024)) {
      Json j;
      if (json::Parse(*text, j) && j.is_object() && json::GetString(j, "appId") == appId &&
          IsTopic(json::GetString(j, "userId"))) {
        kept.userId = json::GetString(j, "userId");
        kept.subscribed = json::GetBool(j, "subscribed");
      }
    }
  }
  if (kept.userId.empty()) {
    kept.userId = NewTopic();
    s.state = kept;
    SaveState(s);
  }
  s.state = kept;
  log::AddSecret(s.state.userId);
  if (!s.notifier) {
    std::weak_ptr<Shared> weak = shared_;
    s.notifier = std::make_unique<DesktopNotifier>(options_.notifier, [weak](const std::string& id) {
      Post(weak, [id](Shared& sh) { OnOpened(sh, id); });
    });
  }
  if (options_.pushUrl.empty()) {
    log::Info("[Push] no push-notification service is set");
    return;
  }
  StartWorker();
}

bool DesktopPushProvider::IsInitialized() const { return shared_->initialized && !shared_->shutDown; }

void DesktopPushProvider::StartWorker() {
  shared_->topic = shared_->state.userId;
  shared_->stop = false;
#ifdef __EMSCRIPTEN__
  shared_->options = options_;
  shared_->backoff.reset();
  OpenWebStream(shared_);
#else
  HttpGlobalInit();  // here, not on the worker
  worker_ = std::thread([shared = shared_, options = options_] {
    std::weak_ptr<Shared> weak = shared;
    PushBackoff backoff(options.reconnectMinSeconds, options.reconnectMaxSeconds);
    while (!shared->stop) {
      std::string url = options.pushUrl + shared->topic + "/json";
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->lastId.empty()) url += "?since=" + oauth::UrlEncode(shared->lastId);
      }
      PushLineReader reader;
      std::optional<std::chrono::steady_clock::time_point> openedAt;
      bool gotMessage = false;
      HttpOptions http;
      http.timeoutSeconds = 0;  // the stream stays open
      http.connectTimeoutSeconds = 15;
      http.idleSeconds = options.idleSeconds;
      http.followRedirects = false;
      http.onData = [&](std::string_view piece) {
        return reader.Feed(piece, [&](std::string_view line) {
          const LineKind kind = HandleLine(line, weak, *shared);
          if (kind == LineKind::Open && !openedAt) openedAt = std::chrono::steady_clock::now();
          if (kind == LineKind::Message) gotMessage = true;
        });
      };
      const HttpResponse r = HttpGet(url, http, &shared->stop);
      if (shared->stop) break;
      Post(weak, [](Shared& s) { s.counts.connected = false; });
      if (r.status != 0 && r.status != 200) log::Info("[Push] the push service answered {}", r.status);
      const bool healthy =
          gotMessage || (openedAt && std::chrono::steady_clock::now() - *openedAt >=
                                         std::chrono::duration<double>(options.healthySeconds));
      const double wait = backoff.After(healthy);
      std::unique_lock<std::mutex> lock(shared->mutex);
      shared->wake.wait_for(lock, std::chrono::duration<double>(wait), [&] { return shared->stop.load(); });
    }
  });
#endif
}

void DesktopPushProvider::StopWorker() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
  }
#ifdef __EMSCRIPTEN__
  if (shared_->stream) SharedHttp().Cancel(shared_->stream);
  shared_->stream = 0;
  if (shared_->retryTimer) {
    emscripten_clear_timeout(shared_->retryTimer);
    delete shared_->retryTarget;
    shared_->retryTimer = 0;
    shared_->retryTarget = nullptr;
  }
#endif
  shared_->wake.notify_all();
  if (worker_.joinable()) worker_.join();
}

void DesktopPushProvider::SetNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) {
  shared_->opened = std::move(handler);
}

void DesktopPushProvider::SetInFocusDisplaying(PushInFocusDisplay mode) { shared_->mode = mode; }

void DesktopPushProvider::AddSubscriptionObserver(
    std::function<void(const PushSubscriptionChange&)> observer) {
  Shared& s = *shared_;
  s.observers.push_back(std::move(observer));
  if (s.undelivered.empty()) return;
  // In a later frame, like every other callback of the layer.
  std::vector<PushSubscriptionChange> changes;
  changes.swap(s.undelivered);
  Post(shared_, [changes](Shared& sh) {
    for (const auto& c : changes)
      for (const auto& o : sh.observers) o(c);
  });
}

void DesktopPushProvider::PromptForPushNotifications(std::function<void(bool accepted)> answered) {
  // A desktop shows notifications without asking; they can be shown when there is a bus.
  const bool accepted =
      !DesktopNotifier::SessionBusAddress().empty() || !options_.notifier.busAddress.empty();
  Post(shared_, [answered = std::move(answered), accepted](Shared&) {
    if (answered) answered(accepted);
  });
}

PushSubscriptionState DesktopPushProvider::GetSubscriptionState() const { return shared_->state; }

DesktopPushProvider::Counts DesktopPushProvider::counts() const { return shared_->counts; }

int DesktopPushProvider::notificationsAccepted() const {
  return shared_->notifier ? shared_->notifier->accepted() : 0;
}

void DesktopPushProvider::Shutdown() {
  Shared& s = *shared_;
  if (s.shutDown) return;
  StopWorker();
  if (s.notifier) s.notifier->Stop();
  s.shutDown = true;
  s.opened = nullptr;
  s.observers.clear();
}

}  // namespace lv
