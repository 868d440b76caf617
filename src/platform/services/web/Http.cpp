// The blocking HTTP GET in the page: the browser's own XMLHttpRequest, synchronous, so that
// HttpGet blocks as it does on the desktop. The page has no workers, so this runs on the main
// thread: what downloads goes through HttpClient (web/HttpClient.cpp, the browser's fetch)
// instead, and only short requests are left here. The body comes through as text in the "x-user-defined"
// charset, which maps every byte to one character: that is the one way a synchronous request on the main
// thread can read bytes. The page's origin rules apply (the dev server serves the page).
#include "platform/services/Http.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/services/Log.h"

namespace lv {
namespace {

// Returns a malloc'ed block: status (4 bytes), then the body's length (4 bytes), the body, and
// the content type as a NUL-terminated text; or, when no answer came, status 0 and the reason.
// clang-format off
EM_JS(void*, lv_http_get, (const char* url, const char* headers, double timeoutMs), {
  var xhr = new XMLHttpRequest();
  var reason = "";
  try {
    xhr.open("GET", UTF8ToString(url), false);
    xhr.overrideMimeType("text/plain; charset=x-user-defined");
    // A synchronous request of the page itself cannot have a time-out (a worker's can).
    if (typeof document === "undefined" && timeoutMs > 0) xhr.timeout = timeoutMs;
    var lines = UTF8ToString(headers).split("\n");
    for (var i = 0; i < lines.length; i++) {
      var at = lines[i].indexOf(":");
      if (at > 0) xhr.setRequestHeader(lines[i].slice(0, at).trim(), lines[i].slice(at + 1).trim());
    }
    xhr.send(null);
  } catch (e) {
    reason = String(e && e.name === "TimeoutError" ? "timed out" : (e && e.message) || e);
  }
  var status = reason ? 0 : xhr.status;
  var body = status ? xhr.responseText : "";
  var type = status ? (xhr.getResponseHeader("Content-Type") || "") : (reason || "no answer");
  var typeBytes = lengthBytesUTF8(type) + 1;
  var block = _malloc(8 + body.length + typeBytes);
  HEAP32[block >> 2] = status;
  HEAP32[(block >> 2) + 1] = body.length;
  for (var j = 0; j < body.length; j++) HEAPU8[block + 8 + j] = body.charCodeAt(j) & 0xff;
  stringToUTF8(type, block + 8 + body.length, typeBytes);
  return block;
});
// clang-format on

}  // namespace

void HttpGlobalInit() {}

HttpResponse HttpGet(const std::string& url, const HttpOptions& options, const std::atomic<bool>* cancel) {
  HttpResponse response;
  if (cancel && cancel->load()) {
    response.error = "cancelled";
    return response;
  }
  if (options.onData) {
    // A synchronous request hands its body over only at the end: a stream would never arrive.
    response.error = "streams are not available in the browser";
    return response;
  }
  std::string headers;
  for (const auto& h : options.headers) headers += h + "\n";
  auto* block = static_cast<unsigned char*>(lv_http_get(
      url.c_str(), headers.c_str(), options.timeoutSeconds > 0 ? options.timeoutSeconds * 1000 : 0));
  int32_t status = 0;
  uint32_t length = 0;
  __builtin_memcpy(&status, block, 4);
  __builtin_memcpy(&length, block + 4, 4);
  const char* body = reinterpret_cast<const char*>(block + 8);
  const std::string trailer(body + length);
  response.status = status;
  if (status == 0) {
    response.error = trailer;
    response.timedOut = trailer == "timed out";
  } else {
    response.contentType = trailer;
    if (length > options.maxBodyBytes) {
      if (options.truncateAtLimit) {
        response.body.assign(body, options.maxBodyBytes);
        response.truncated = true;
      } else {
        response.error = "body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
      }
    } else {
      response.body.assign(body, length);
    }
  }
  std::free(block);
  if (cancel && cancel->load() && response.error.empty()) {
    response = HttpResponse{};
    response.error = "cancelled";
  }
  if (!response.error.empty()) log::Debug("[HTTP] GET {} failed: {}", url, response.error);
  return response;
}

}  // namespace lv
