// The client's settings: where it connects, where it keeps its files, how it runs.
//
// Each value comes from the first of these that sets it:
//   1. the command line (--server URL, --probe-url URL, ...),
//   2. the environment (LETTROVEX_SERVER, LETTROVEX_PROBE_URL, ...: LETTROVEX_ + the key in upper
//      case with '-' as '_'),
//   3. the file "settings.conf" in the config folder: "key = value" lines, '#' starts a comment
//      line, keys as below (config-dir itself cannot be set there),
//   4. the built-in defaults, which point at the local game server on 127.0.0.1:5170.
// Booleans accept 1/0, true/false, yes/no, on/off. A value that does not parse is reported in
// `problems` and the next layer down is kept.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace lv {

// The loopback port of the local game server that the defaults point at.
inline constexpr int kDefaultServerPort = 5170;

struct Settings {
  // Game server (Socket.IO over WebSocket). A URL with scheme http/https/ws/wss, host and port;
  // the client appends "/socket.io/?EIO=4&transport=websocket".
  std::string server = "http://127.0.0.1:5170";

  // Connectivity probe: a page fetched over HTTP, and the text its first 80 characters contain
  // when it is reached directly. Time-out in seconds.
  std::string probeUrl = "http://127.0.0.1:5170/probe";
  std::string probeMarker = "LETTROVEX-PROBE-OK";  // what devserver serves by default
  double probeTimeout = 5.0;

  // Social network: graph API base address (https in production, always ends in '/'), the
  // application id, and the authorisation (sign-in dialog) address.
  std::string graphUrl = "http://127.0.0.1:5170/graph/";
  std::string facebookAppId = "100000000000001";
  std::string authUrl = "http://127.0.0.1:5170/dialog/oauth";

  // Pictures (profile photos, liked pages): how long a download may wait for a connection or
  // go without receiving anything before the picture counts as failed.
  double pictureTimeout = 15.0;

  // The game's page on the social network: the app link (scheme + numeric page id) and the web
  // address opened when the app does not take the link.
  std::string socialPageAppLink = "fb://page/100000000000002";
  std::string socialPageUrl = "http://127.0.0.1:5170/page/lettrovex";

  // Advertising game id (7 digits), push application id (UUID), store package id.
  std::string adsGameId = "1000001";
  // The advertising network's rewarded-video endpoint (ends in '/').
  std::string adsUrl = "http://127.0.0.1:5170/ads/";
  std::string pushAppId = "00000000-0000-4000-8000-000000000001";
  // The push-notification service (a JSON-stream server in the manner of ntfy: the device's
  // topic is appended, then "/json"); ends in '/'. Empty: no push notifications.
  std::string pushUrl = "http://127.0.0.1:5170/push/";
  std::string storePackageId = "com.lettrovex.client";

  // Extra certificate authorities (PEM file) trusted for TLS besides the system's.
  std::string caFile;

  // Network reachability: "auto" (detect), "none" or "lan" (forced, for QA of the offline path).
  std::string reachability = "auto";

  // Folders; empty means the XDG default (see Folders.h).
  std::string configDir;
  std::string dataDir;
  std::string cacheDir;
  std::string resourceDir;

  // Logging (off unless asked for); empty logFile means standard error.
  bool log = false;
  std::string logFile;
  std::string logLevel = "debug";

  // How the client runs.
  bool headless = false;
  std::string backend;  // "sdl", "offscreen", "null"; empty: sdl, or offscreen when headless
  bool automation = false;
  std::string script;  // commands from a file instead of standard input
  // The window's size (headless: the screen's) in pixels, "WIDTHxHEIGHT"; empty: the backend's
  // own (a window fitted to the display, 540 x 960 headless).
  std::string windowSize;
};

// WIDTHxHEIGHT with each side 16 to 8192 pixels; false (outputs untouched) for anything else.
bool ParseWindowSize(const std::string& text, int* width, int* height);

// What the command line set, keyed by setting key. Filled by RegisterSettingsOptions' options
// when CLI::App::parse runs.
struct SettingsCommandLine {
  std::map<std::string, std::string> values;
  // Internal: the parser's targets, one per option.
  std::map<std::string, std::string> raw;
  std::map<std::string, bool> flags;
};

// Adds the client's options to `app`: --server, --config-dir, --data-dir, --cache-dir,
// --resource-dir, --log [FILE], --log-level, --headless, --backend, --automation, --script,
// --window-size, and
// one option per outside-service setting (--probe-url, --probe-marker, --probe-timeout,
// --graph-url, --picture-timeout, --facebook-app-id, --auth-url, --social-page-app-link,
// --social-page-url, --ads-game-id, --ads-url, --push-app-id, --push-url, --store-package-id, --ca-file,
// --reachability). `out` must outlive the parse.
void RegisterSettingsOptions(CLI::App& app, SettingsCommandLine& out);

// Moves what the parse filled into out.values (call after app.parse, before LoadSettings).
void CollectSettingsOptions(const CLI::App& app, SettingsCommandLine& out);

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvironmentLookup ProcessEnvironment();

// Resolves all layers. `problems` receives one line per value that was ignored.
Settings LoadSettings(const SettingsCommandLine& commandLine,
                      const EnvironmentLookup& env = ProcessEnvironment(),
                      std::vector<std::string>* problems = nullptr);

// The same with plain key/value layers (used by the loader and by tests).
Settings ResolveSettings(const std::map<std::string, std::string>& commandLine, const EnvironmentLookup& env,
                         std::vector<std::string>* problems = nullptr);

// The keys a settings file and the command line know, in a stable order.
std::vector<std::string> SettingKeys();

// The process-wide settings (defaults until SetCurrentSettings is called, normally by main()).
const Settings& CurrentSettings();
void SetCurrentSettings(const Settings& settings);

}  // namespace lv
