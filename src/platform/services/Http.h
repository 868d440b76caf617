// HTTP GET on libcurl: a blocking call (the connectivity probe) and an asynchronous client whose
// results are handed to the main thread through a poster (the engine's RunOnMainThread).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lv {

struct HttpOptions {
  double timeoutSeconds = 30.0;        // whole transfer
  double connectTimeoutSeconds = 0.0;  // 0: the same as timeoutSeconds
  double stallSeconds = 0.0;           // > 0: give up when no byte arrives for this long
  size_t maxBodyBytes = 16u << 20;     // bodies beyond this fail (or are cut, see below)
  bool truncateAtLimit = false;        // keep the first maxBodyBytes and count it as received
  bool followRedirects = true;         // up to 5, http and https only
  std::string caFile;                  // extra CA file; empty: CurrentSettings().caFile
  std::vector<std::string> headers;    // "Name: value"
  // A stream: the body is handed over piece by piece as it arrives instead of being kept (no
  // size limit then); returning false ends the transfer ("stopped by the reader"). Set
  // timeoutSeconds to 0 for a stream that stays open.
  std::function<bool(std::string_view piece)> onData;
  double idleSeconds = 0;  // > 0: the transfer fails when nothing arrives for this long
};

struct HttpResponse {
  int status = 0;  // HTTP status; 0 when no response arrived
  std::string body;
  std::string contentType;
  std::string error;       // empty when a response arrived in full (or cut as asked)
  bool truncated = false;  // body cut at maxBodyBytes (truncateAtLimit)
  bool timedOut = false;

  // A 2xx response received without a transport error.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// The transfer library's global set-up, once. Call it on the thread that starts a worker which
// will use HttpGet, before starting it: the set-up is not thread-safe, and run on a worker it
// leaves that thread's TLS state behind when the worker ends. HttpGet runs it too.
void HttpGlobalInit();

// Blocking GET (a stream too, see HttpOptions::onData). Never throws; transport failures (refused,
// unresolved, time-out, TLS, body too large) come back with status 0 or the received status, and a reason in
// `error`. `cancel`, when given, aborts the transfer soon after it becomes true.
HttpResponse HttpGet(const std::string& url, const HttpOptions& options = {},
                     const std::atomic<bool>* cancel = nullptr);

using MainThreadPoster = std::function<void(std::function<void()>)>;

// Asynchronous GETs on worker threads. Each result is passed to `poster` (thread-safe; the engine's
// RunOnMainThread) and the callback runs there, unless the request was cancelled first: a
// cancelled request's callback never runs, even when its result was already posted.
class HttpClient {
 public:
  using RequestId = uint64_t;
  using Callback = std::function<void(const HttpResponse&)>;

  explicit HttpClient(MainThreadPoster poster, size_t workers = 2);
  ~HttpClient();  // Shutdown()
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues a GET; returns its id (0 after Shutdown, and the callback is never run).
  RequestId Get(std::string url, Callback done, HttpOptions options = {});

  // Stops one request (queued: dropped; running: aborted). False when it already finished.
  bool Cancel(RequestId id);
  void CancelAll();

  // Cancels everything and joins the workers; a transfer in progress is aborted (within about a
  // second at worst, curl's progress interval when the peer is silent). Idempotent.
  void Shutdown();

  size_t Outstanding() const;  // queued, running, or finished and not yet delivered

 private:
  struct Job {
    RequestId id;
    std::string url;
    HttpOptions options;
    Callback done;
  };
  struct Shared {
    std::mutex mutex;
    std::map<RequestId, std::shared_ptr<std::atomic<bool>>> live;  // id -> cancel flag
  };

  void WorkerLoop();

  MainThreadPoster poster_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::mutex queueMutex_;
  std::condition_variable queueCv_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  RequestId nextId_ = 1;
  std::vector<std::thread> workers_;
};

// The process-wide client for downloads (pictures, graph calls). Results go to the engine's
// RunOnMainThread unless another poster was set before first use (SetHttpPoster; tests).
void SetHttpPoster(MainThreadPoster poster);
HttpClient& SharedHttp();
// Cancels every pending download and joins the workers (at shutdown; idempotent).
void ShutdownSharedHttp();

}  // namespace lv
