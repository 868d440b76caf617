// The social-network SDK layer: initialisation, the current access token, sign-in with read
// permissions and graph GET requests, over HTTP against the graph-address setting.
//
// Sign-in is the native-app authorisation-code flow with PKCE: the authorisation address is
// opened in the system browser (the command in LETTROVEX_BROWSER, else the system's opener of
// links) and the code comes back on a redirect to a listener on 127.0.0.1 that this layer
// opens (in the browser build: a window of the page, whose sign-in page hands the answer back;
// see OAuthSupport.h); the state parameter is random and checked. Headless runs (and
// LETTROVEX_BROWSER=none) follow the authorisation address themselves: one GET without
// following the redirect, whose Location carries the code. The token lives only in the
// credential store, never in the log or the preferences. Every completion runs on the main
// thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lv {

struct FacebookAccessToken {
  std::string tokenString;
  std::string userId;
  double expirationTime = 0;  // seconds since 1970-01-01 UTC
  std::vector<std::string> permissions;
  // The expiry as text (ISO 8601, UTC).
  std::string ExpirationText() const;
};

struct FacebookLoginResult {
  std::optional<FacebookAccessToken> accessToken;  // none when cancelled or failed
  bool cancelled = false;
  std::string error;  // why it failed (never holds the token)
};

struct FacebookGraphResult {
  int status = 0;
  nlohmann::ordered_json json;  // the parsed answer (an object), or null
  std::string error;            // transport error or the graph's error message
  bool ok() const { return error.empty(); }
};

class FacebookSdk {
 public:
  struct Options {
    std::string graphUrl;  // ends in '/'
    std::string authUrl;
    std::string appId;
    bool followAuthorisationItself = false;  // headless: no browser
    std::string browserCommand;              // empty: the system's opener of links
    double loginTimeoutSeconds = 120;        // the browser flow; then it counts as cancelled
    double httpTimeoutSeconds = 30;
  };
  // From CurrentSettings() and the environment (LETTROVEX_BROWSER).
  static Options OptionsFromSettings();
  static void Configure(Options options);

  static bool IsInitialized();
  // Restores a stored session; `onInitComplete` runs on the main thread in a later frame.
  static void Init(std::function<void()> onInitComplete);
  // A token that has not expired is held.
  static bool IsLoggedIn();
  static std::optional<FacebookAccessToken> CurrentAccessToken();
  static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                       std::function<void(const FacebookLoginResult&)> completion);
  // The graph address (ending in '/'); graph paths are relative to it.
  static std::string GraphAddress();
  // GET graphUrl + query with the current token (as a bearer header).
  static void API(const std::string& query, std::function<void(const FacebookGraphResult&)> completion);
  // Forgets the session (also the stored one).
  static void LogOut();

  // Name of the stored session in the credential store.
  static constexpr const char* kSessionCredential = "FacebookSession";

  // Stops a sign-in in progress and waits for its thread (at exit and between tests).
  static void Shutdown();
  static void ResetForTesting();
};

}  // namespace lv
