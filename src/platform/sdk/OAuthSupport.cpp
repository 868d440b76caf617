#include "platform/sdk/OAuthSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
// The browser build has neither libcurl nor OpenSSL, nor a loopback port a browser could be sent
// to: GetWithoutRedirect fails there, and the listener hears the page instead of a port.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#else
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#endif

#include <chrono>
#include <cstring>
#include <optional>

#include "platform/engine/MainThread.h"
#include "platform/services/Browser.h"
#include "platform/services/Crypto.h"
#include "platform/services/PortableCrypto.h"

namespace lv::oauth {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Base64Url(std::string_view bytes) {
  std::string s = crypto::Base64Encode(bytes);
  for (char& c : s) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

#ifndef __EMSCRIPTEN__
size_t DiscardBody(char* data, size_t size, size_t n, void* user) {
  auto* body = static_cast<std::string*>(user);
  if (body->size() < 64 * 1024) body->append(data, size * n);
  return size * n;
}
#endif

}  // namespace

std::string UrlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    if (amp == std::string_view::npos) amp = query.size();
    std::string_view part = query.substr(pos, amp - pos);
    if (!part.empty()) {
      size_t eq = part.find('=');
      std::string key = UrlDecode(part.substr(0, eq));
      std::string value = eq == std::string_view::npos ? std::string() : UrlDecode(part.substr(eq + 1));
      out.emplace(std::move(key), std::move(value));
    }
    pos = amp + 1;
  }
  return out;
}

std::string_view QueryOf(std::string_view url) {
  size_t q = url.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view rest = url.substr(q + 1);
  size_t hash = rest.find('#');
  return hash == std::string_view::npos ? rest : rest.substr(0, hash);
}

std::string MakeCodeVerifier() {
  std::vector<uint8_t> bytes = crypto::RandomBytes(32);
  return Base64Url(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string CodeChallengeS256(const std::string& verifier) {
#ifdef __EMSCRIPTEN__
  return Base64Url(crypto::portable::Sha256(verifier));
#else
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return Base64Url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
#endif
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
#ifdef __EMSCRIPTEN__
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
#else
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
#endif
}

RedirectProbe GetWithoutRedirect(const std::string& url, double timeoutSeconds) {
  RedirectProbe out;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    out.error = "only http and https addresses are fetched";
    return out;
  }
#ifdef __EMSCRIPTEN__
  (void)timeoutSeconds;
  out.error = "not available in the browser";
  return out;
#else
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = "curl_easy_init failed";
    return out;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
#ifdef CURLOPT_PROTOCOLS_STR
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
  CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    out.error = curl_easy_strerror(rc);
  } else {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
    char* location = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
      out.location = location;
  }
  curl_easy_cleanup(curl);
  return out;
#endif
}

LoopbackListener::LoopbackListener() = default;

#ifdef __EMSCRIPTEN__

namespace {

// The answer the page is waited for by (one sign-in at a time), and its time-out.
struct PageWait {
  const LoopbackListener* listener = nullptr;
  std::function<void(const std::optional<std::string>&)> answer;
  long timer = 0;
};

PageWait& Waiting() {
  static PageWait wait;
  return wait;
}

// Hands `query` (none: the time ran out) to the sign-in waiting, in the next frame.
void Answer(std::optional<std::string> query) {
  PageWait& w = Waiting();
  if (!w.answer) return;
  if (w.timer) emscripten_clear_timeout(w.timer);
  RunOnMainThread([answer = std::move(w.answer), query = std::move(query)] { answer(query); });
  w = {};
}

}  // namespace

LoopbackListener::~LoopbackListener() { Cancel(); }

bool LoopbackListener::Open(std::string*) {
  fd_ = -1;  // no socket: the page hears the answer
  return true;
}

std::string LoopbackListener::redirectUri(const std::string&) const {
  char origin[512] = {};
  // clang-format off
  EM_ASM({ stringToUTF8(location.origin, $0, $1); }, origin, sizeof origin);
  // clang-format on
  return std::string(origin) + "/signin.html";
}

bool LoopbackListener::Show(const std::string&, const std::string& url, std::string* error) {
  // clang-format off
  const int shown = EM_ASM_INT({
    return Module.lettrovexSignInWindow ? Module.lettrovexSignInWindow(UTF8ToString($0)) : 0;
  }, url.c_str());
  // clang-format on
  if (!shown && error) *error = "the sign-in window did not open";
  return shown != 0;
}

void LoopbackListener::OnAnswer(std::function<void(const std::optional<std::string>&)> answer,
                                double timeoutSeconds) {
  PageWait& w = Waiting();
  if (w.timer) emscripten_clear_timeout(w.timer);
  w.listener = this;
  w.answer = std::move(answer);
  w.timer = emscripten_set_timeout([](void*) { Answer(std::nullopt); }, timeoutSeconds * 1000, nullptr);
}

void LoopbackListener::Cancel() {
  cancelled_ = true;
  PageWait& w = Waiting();
  if (w.listener != this) return;
  if (w.timer) emscripten_clear_timeout(w.timer);
  w = {};
}

bool LoopbackListener::WaitForRedirect(const std::string&, double, const std::string&, std::string*) {
  return false;  // the page has no thread to wait on: OnAnswer
}

}  // namespace lv::oauth

// The page hands on what its sign-in page was sent back with (its query, without '?').
extern "C" EMSCRIPTEN_KEEPALIVE void lettrovex_signin_answer(const char* query) {
  lv::oauth::Answer(std::string(query ? query : ""));
}

namespace lv::oauth {

#else

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LoopbackListener::redirectUri(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool LoopbackListener::Show(const std::string& command, const std::string& url, std::string* error) {
  return browser::Open(command, url, error);
}

bool LoopbackListener::Open(std::string* error) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    if (error) *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) {
    if (error) *error = std::string("bind/listen: ") + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  return true;
}

void LoopbackListener::Cancel() { cancelled_ = true; }

bool LoopbackListener::WaitForRedirect(const std::string& path, double timeoutSeconds,
                                       const std::string& pageHtml, std::string* query) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(timeoutSeconds * 1000));
  auto respond = [](int c, const char* status, const std::string& body) {
    std::string r =
        std::string("HTTP/1.1 ") + status +
        "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)::send(c, r.data(), r.size(), MSG_NOSIGNAL);
  };
  while (!cancelled_ && Clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // Read the request line and headers (bounded; a slow or huge request is dropped).
    std::string request;
    const auto readUntil = Clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16 * 1024 &&
           Clock::now() < readUntil) {
      pollfd rp{c, POLLIN, 0};
      if (::poll(&rp, 1, 200) <= 0) continue;
      char buf[2048];
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    size_t lineEnd = request.find("\r\n");
    std::string line = request.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
    // "GET /path?query HTTP/1.1"
    std::string target;
    if (line.rfind("GET ", 0) == 0) {
      size_t sp = line.find(' ', 4);
      if (sp != std::string::npos) target = line.substr(4, sp - 4);
    }
    std::string targetPath = target.substr(0, target.find('?'));
    if (!target.empty() && targetPath == path) {
      respond(c, "200 OK", pageHtml);
      ::close(c);
      *query = std::string(QueryOf(target));
      return true;
    }
    respond(c, "404 Not Found", "<html><body>Not found</body></html>");
    ::close(c);
  }
  return false;
}

#endif

}  // namespace lv::oauth
