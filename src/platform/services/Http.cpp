#include "platform/services/Http.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cmath>

#include "platform/Version.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace lv {
namespace {

void GlobalInit() { HttpGlobalInit(); }

struct Transfer {
  HttpResponse* response;
  size_t max;
  bool truncate;
  bool overflow = false;
  const std::atomic<bool>* cancel;
  const std::function<bool(std::string_view)>* onData = nullptr;
  bool stoppedByReader = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->onData && *t->onData) {
    if ((*t->onData)(std::string_view(data, n))) return n;
    t->stoppedByReader = true;
    return 0;
  }
  std::string& body = t->response->body;
  if (body.size() + n > t->max) {
    const size_t room = t->max - body.size();
    if (t->truncate) {
      body.append(data, room);
      t->response->truncated = true;
    } else {
      t->overflow = true;
    }
    return 0;  // stops the transfer
  }
  body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return (t->cancel && t->cancel->load()) ? 1 : 0;
}

// Adds the extra CA file to the trust store curl already filled with the system's CAs.
CURLcode OnSslContext(CURL*, void* sslctx, void* user) {
  const auto* file = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
  if (store == nullptr || X509_STORE_load_file(store, file->c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

// How often a transfer that can be cancelled looks at its flag while nothing arrives. curl's
// own progress callback runs only about once a second on a silent connection, so a quit would
// wait that long for a stalled download or an idle push stream.
constexpr int kCancelPollMs = 100;

// curl_easy_perform, or with a cancel flag the same transfer on a multi handle that sees the
// flag within kCancelPollMs.
CURLcode Perform(CURL* curl, const std::atomic<bool>* cancel) {
  if (cancel == nullptr) return curl_easy_perform(curl);
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return curl_easy_perform(curl);
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
    curl_multi_cleanup(multi);
    return curl_easy_perform(curl);
  }
  CURLcode result = CURLE_OK;
  for (int running = 1;;) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE && m->easy_handle == curl) result = m->data.result;
      break;
    }
    if (cancel->load()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, kCancelPollMs, nullptr);
  }
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return result;
}

long Millis(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<long>(std::min(seconds, 86400.0) * 1000.0 + 0.5);
}

}  // namespace

void HttpGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse HttpGet(const std::string& url, const HttpOptions& options, const std::atomic<bool>* cancel) {
  GlobalInit();
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    response.error = "cannot start a transfer";
    return response;
  }
  Transfer transfer{&response, options.maxBodyBytes, options.truncateAtLimit, false, cancel, &options.onData};
  char errbuf[CURL_ERROR_SIZE] = {0};
  const std::string agent = std::string("Lettrovex/") + ApplicationVersion();
  const std::string caFile = options.caFile.empty() ? CurrentSettings().caFile : options.caFile;

  curl_slist* headers = nullptr;
  for (const auto& h : options.headers) headers = curl_slist_append(headers, h.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(options.timeoutSeconds));
  curl_easy_setopt(
      curl, CURLOPT_CONNECTTIMEOUT_MS,
      Millis(options.connectTimeoutSeconds > 0 ? options.connectTimeoutSeconds : options.timeoutSeconds));
  if (options.stallSeconds > 0) {
    // Below one byte a second for that long: a server that accepted and then went silent.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, Millis(options.stallSeconds) / 1000));
  }
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (options.idleSeconds > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(options.idleSeconds))));
  }
  if (!caFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &caFile);
  }

  const CURLcode rc = Perform(curl, cancel);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  char* type = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;

  if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && response.truncated)) {
    if (transfer.overflow) {
      response.error = "body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (transfer.stoppedByReader) {
      response.error = "stopped by the reader";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
      response.error = "cancelled";
    } else {
      response.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
      response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // The address may carry a token in its query; the log's redaction masks it.
  if (!response.error.empty()) log::Debug("[HTTP] GET {} failed: {}", url, response.error);
  return response;
}

}  // namespace lv
