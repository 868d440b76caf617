// Small pieces of the native-app sign-in: URL encoding, query parsing, PKCE, a GET that does
// not follow redirects, and the loopback listener the browser is redirected to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lv::oauth {

std::string UrlEncode(std::string_view text);
std::string UrlDecode(std::string_view text);
// "a=1&b=x%20y" -> {a:1, b:"x y"}; a later duplicate key is ignored.
std::map<std::string, std::string> ParseQuery(std::string_view query);
// The query of a URL (between '?' and '#'), empty when there is none.
std::string_view QueryOf(std::string_view url);

// PKCE (S256): a random verifier and its base64url SHA-256 challenge.
std::string MakeCodeVerifier();
std::string CodeChallengeS256(const std::string& verifier);

// Compares without an early exit, so the time taken says nothing about where texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// One GET that reports a redirect instead of following it.
struct RedirectProbe {
  int status = 0;
  std::string location;  // absolute, empty when the answer was not a redirect
  std::string body;
  std::string error;
};
RedirectProbe GetWithoutRedirect(const std::string& url, double timeoutSeconds);

// Listens on 127.0.0.1 (ephemeral port) for the browser's redirect to `path`. Other paths get
// a 404 and the wait goes on. Thread-safe Cancel().
//
// In the browser build there is no port: the sign-in runs in a window of the page, whose last
// stop is the page's own sign-in page (web/signin.html); that page hands its query to the game's
// page, which passes it on (lettrovex_signin_answer) to the listener waiting.
class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool Open(std::string* error);  // binds; port() is known afterwards
  uint16_t port() const { return port_; }
  // Where the sign-in's answer goes: http://127.0.0.1:PORT + path (in the browser, the page's
  // sign-in page on the page's own origin).
  std::string redirectUri(const std::string& path) const;
  // Sends the user to `url`: the system's browser (`command`, empty: the system's opener of
  // links), or in the browser a window of the page.
  bool Show(const std::string& command, const std::string& url, std::string* error);
#ifdef __EMSCRIPTEN__
  // The page's answer, on the main thread in a later frame: its query, or none after
  // `timeoutSeconds` (the page has no threads to wait on). Cancel() drops it.
  void OnAnswer(std::function<void(const std::optional<std::string>&)> answer, double timeoutSeconds);
#endif
  // Waits for a request to `path` until the deadline or Cancel(); returns its query (without
  // '?'), or false. The browser is answered with `pageHtml`. (Not in the browser build.)
  bool WaitForRedirect(const std::string& path, double timeoutSeconds, const std::string& pageHtml,
                       std::string* query);
  void Cancel();

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> cancelled_{false};
};

}  // namespace lv::oauth
