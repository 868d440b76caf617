// The asynchronous client in the page: the browser's own fetch(), no threads. A request starts at
// once; its answer's head, every piece of its body (a stream's pieces are handed over as they
// arrive) and its end come back as the browser's callbacks on the main thread, and the result
// reaches the caller through the poster like the desktop's workers' results do. Time-outs are
// the page's timers: the whole transfer, the wait for the answer's head, and a silence between
// two pieces (stallSeconds / idleSeconds).
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/engine/MainThread.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"

namespace lv {
namespace {

// One transfer the browser is carrying. Everything runs on the main thread.
struct Transfer {
  uint64_t id = 0;  // the page's own number (unique across clients)
  HttpClient::RequestId request = 0;
  const void* owner = nullptr;  // the client's shared state, which tells the clients apart
  std::string url;
  HttpOptions options;
  HttpClient::Callback done;
  MainThreadPoster poster;
  std::function<bool(HttpClient::RequestId)> stillWanted;  // false once cancelled
  std::function<void(HttpClient::RequestId)> forget;
  HttpResponse response;
  bool overflow = false;
  bool stoppedByReader = false;
};

std::map<uint64_t, std::shared_ptr<Transfer>>& Transfers() {
  static auto* transfers = new std::map<uint64_t, std::shared_ptr<Transfer>>;
  return *transfers;
}
uint64_t gNextTransfer = 1;

// clang-format off
EM_JS(void, lv_fetch_start, (double id, const char* url, const char* headers, double headMs, double totalMs,
                             double idleMs, int follow), {
  var table = Module.lvFetches || (Module.lvFetches = {});
  var controller = new AbortController();
  var entry = {controller: controller, why: ""};
  table[id] = entry;
  entry.stop = function (why) {
    if (entry.why) return;
    entry.why = why;
    controller.abort();
  };
  function arm(ms) { return ms > 0 ? setTimeout(function () { entry.stop("timed out"); }, ms) : 0; }
  var total = arm(totalMs);
  var quiet = arm(headMs);
  function rearm() { clearTimeout(quiet); quiet = arm(idleMs); }
  var finished = false;
  function finish(error) {
    if (finished) return;
    finished = true;
    clearTimeout(total);
    clearTimeout(quiet);
    delete table[id];
    if (entry.why === "cancelled") return;  // the client has forgotten it already
    var text = entry.why || (error ? String(error) : "");
    var size = lengthBytesUTF8(text) + 1;
    var block = _malloc(size);
    stringToUTF8(text, block, size);
    _lv_fetch_done(id, block, entry.why === "timed out" ? 1 : 0);
    _free(block);
  }
  var sent = new Headers();
  UTF8ToString(headers).split("\n").forEach(function (line) {
    var at = line.indexOf(":");
    if (at > 0) sent.append(line.slice(0, at).trim(), line.slice(at + 1).trim());
  });
  fetch(UTF8ToString(url), {headers: sent, signal: controller.signal, redirect: follow ? "follow" : "manual",
                            credentials: "same-origin", cache: "no-store"})
    .then(function (res) {
      var type = res.headers.get("Content-Type") || "";
      var size = lengthBytesUTF8(type) + 1;
      var block = _malloc(size);
      stringToUTF8(type, block, size);
      _lv_fetch_head(id, res.status, block);
      _free(block);
      if (!res.body) return finish("");
      rearm();
      var reader = res.body.getReader();
      function next() {
        return reader.read().then(function (piece) {
          if (piece.done) return finish("");
          rearm();
          var bytes = piece.value;
          var at = _malloc(Math.max(1, bytes.length));
          HEAPU8.set(bytes, at);
          var more = _lv_fetch_data(id, at, bytes.length);
          _free(at);
          if (!more) {
            // The client has what it wants (or refused the body): the rest is not read.
            finished = true;
            clearTimeout(total);
            clearTimeout(quiet);
            delete table[id];
            controller.abort();
            _lv_fetch_done(id, 0, 0);
            return;
          }
          return next();
        });
      }
      return next();
    })
    .catch(function (e) { finish((e && e.message) || String(e) || "failed"); });
});

EM_JS(void, lv_fetch_cancel, (double id), {
  var entry = Module.lvFetches && Module.lvFetches[id];
  if (entry) entry.stop("cancelled");
});
// clang-format on

double Millis(double seconds) { return seconds > 0 ? std::min(seconds, 86400.0) * 1000.0 : 0; }

std::shared_ptr<Transfer> Find(double id) {
  auto it = Transfers().find(static_cast<uint64_t>(id));
  return it == Transfers().end() ? nullptr : it->second;
}

void Deliver(const std::shared_ptr<Transfer>& t) {
  Transfers().erase(t->id);
  HttpResponse& r = t->response;
  if (t->overflow) {
    r.error = "body larger than " + std::to_string(t->options.maxBodyBytes) + " bytes";
  } else if (t->stoppedByReader) {
    r.error = "stopped by the reader";
  }
  if (!r.error.empty()) log::Debug("[HTTP] GET {} failed: {}", t->url, r.error);
  if (!t->stillWanted(t->request)) return;
  t->poster([t] {
    if (!t->stillWanted(t->request)) return;  // cancelled meanwhile
    t->forget(t->request);
    if (t->done) t->done(t->response);
  });
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void lv_fetch_head(double id, int status, const char* type) {
  if (auto t = Find(id)) {
    t->response.status = status;
    t->response.contentType = type;
  }
}

// Returns 0 when the rest of the body is not wanted.
EMSCRIPTEN_KEEPALIVE int lv_fetch_data(double id, const char* bytes, int size) {
  auto t = Find(id);
  if (!t) return 0;
  const std::string_view piece(bytes, static_cast<size_t>(size));
  if (t->options.onData) {
    if (t->options.onData(piece)) return 1;
    t->stoppedByReader = true;
    return 0;
  }
  HttpResponse& r = t->response;
  const size_t limit = t->options.maxBodyBytes;
  if (r.body.size() + piece.size() <= limit) {
    r.body.append(piece);
    return 1;
  }
  if (t->options.truncateAtLimit) {
    r.body.append(piece.substr(0, limit - r.body.size()));
    r.truncated = true;
  } else {
    t->overflow = true;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE void lv_fetch_done(double id, const char* error, int timedOut) {
  auto t = Find(id);
  if (!t) return;
  if (error && *error && !t->overflow && !t->stoppedByReader && !t->response.truncated) {
    t->response.error = error;
    t->response.timedOut = timedOut != 0;
    if (timedOut == 0 && t->response.status == 0) t->response.error = std::string("no answer: ") + error;
  }
  // A redirect not to be followed comes back as an answer without a status.
  if (t->response.status == 0 && t->response.error.empty()) t->response.error = "no answer";
  Deliver(t);
}

}  // extern "C"

// The page has no workers: `workers` only keeps the desktop's signature.
HttpClient::HttpClient(MainThreadPoster poster, size_t) : poster_(std::move(poster)) {}

HttpClient::~HttpClient() { Shutdown(); }

HttpClient::RequestId HttpClient::Get(std::string url, Callback done, HttpOptions options) {
  if (stopping_) return 0;
  const RequestId id = nextId_++;
  shared_->live.emplace(id, std::make_shared<std::atomic<bool>>(false));
  auto t = std::make_shared<Transfer>();
  t->id = gNextTransfer++;
  t->request = id;
  t->owner = shared_.get();
  t->url = std::move(url);
  t->options = std::move(options);
  t->done = std::move(done);
  t->poster = poster_;
  // The closures hold the shared state, not this client: an answer may come after it is gone.
  t->stillWanted = [shared = std::weak_ptr<Shared>(shared_)](RequestId r) {
    auto s = shared.lock();
    return s && s->live.count(r) != 0;
  };
  t->forget = [shared = std::weak_ptr<Shared>(shared_)](RequestId r) {
    if (auto s = shared.lock()) s->live.erase(r);
  };
  Transfers().emplace(t->id, t);
  std::string headers;
  for (const auto& h : t->options.headers) headers += h + "\n";
  const HttpOptions& o = t->options;
  const double head = o.connectTimeoutSeconds > 0 ? o.connectTimeoutSeconds : o.timeoutSeconds;
  const double quiet = o.idleSeconds > 0 ? o.idleSeconds : o.stallSeconds;
  lv_fetch_start(static_cast<double>(t->id), t->url.c_str(), headers.c_str(), Millis(head),
                 Millis(o.timeoutSeconds), Millis(quiet), o.followRedirects ? 1 : 0);
  return id;
}

bool HttpClient::Cancel(RequestId id) {
  if (shared_->live.erase(id) == 0) return false;
  for (auto it = Transfers().begin(); it != Transfers().end(); ++it) {
    if (it->second->owner == shared_.get() && it->second->request == id) {
      const uint64_t number = it->first;
      Transfers().erase(it);
      lv_fetch_cancel(static_cast<double>(number));
      break;
    }
  }
  return true;
}

void HttpClient::CancelAll() {
  std::vector<RequestId> ids;
  for (const auto& [id, flag] : shared_->live) ids.push_back(id);
  for (RequestId id : ids) Cancel(id);
}

void HttpClient::Shutdown() {
  stopping_ = true;
  CancelAll();
}

size_t HttpClient::Outstanding() const { return shared_->live.size(); }

void HttpClient::WorkerLoop() {}

}  // namespace lv
