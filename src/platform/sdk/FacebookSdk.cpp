#include "platform/sdk/FacebookSdk.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/MainThread.h"
#include "platform/sdk/OAuthSupport.h"
#include "platform/services/CredentialStore.h"
#include "platform/services/Crypto.h"
#include "platform/services/Http.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRedirectPath = "/lettrovex/auth";

struct SdkState {
  FacebookSdk::Options options;
  bool configured = false;
  bool initialized = false;
  std::optional<FacebookAccessToken> token;
  // The sign-in in progress: its thread, its listener (to cancel it) and a generation that
  // tells a superseded attempt's result from the current one.
  std::thread worker;
  std::shared_ptr<oauth::LoopbackListener> listener;
  std::shared_ptr<std::atomic<bool>> cancel;
  uint64_t generation = 0;
};

SdkState& S() {
  static SdkState s;
  return s;
}

const FacebookSdk::Options& Opts() {
  if (!S().configured) {
    S().options = FacebookSdk::OptionsFromSettings();
    S().configured = true;
  }
  return S().options;
}

double Now() {
  using namespace std::chrono;
  return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

bool Valid(const std::optional<FacebookAccessToken>& t) {
  return t && !t->tokenString.empty() && !t->userId.empty() && t->expirationTime > Now();
}

Json ToJson(const FacebookAccessToken& t) {
  Json j = {{"token", t.tokenString}, {"user_id", t.userId}, {"expires", t.expirationTime}};
  j["permissions"] = t.permissions;
  return j;
}

std::optional<FacebookAccessToken> FromJson(const std::string& text) {
  Json j;
  if (!json::Parse(text, j, nullptr) || !j.is_object()) return std::nullopt;
  FacebookAccessToken t;
  t.tokenString = json::GetString(j, "token", "");
  t.userId = json::GetString(j, "user_id", "");
  t.expirationTime = json::GetDouble(j, "expires", 0);
  if (const Json* p = json::Find(j, "permissions"); p && p->is_array()) {
    for (const auto& v : *p)
      if (v.is_string()) t.permissions.push_back(v.get<std::string>());
  }
  if (t.tokenString.empty()) return std::nullopt;
  log::AddSecret(t.tokenString);
  return t;
}

std::string GraphErrorMessage(const Json& j) {
  if (const Json* e = json::Find(j, "error"); e && e->is_object())
    return json::GetString(*e, "message", "graph error");
  return {};
}

// A sign-in under way: what its answer is checked against and exchanged with.
struct LoginStart {
  std::string redirectUri;
  std::string state;
  std::string verifier;
  std::string authAddress;
};

// Opens the listener and makes the state, the PKCE verifier and the authorisation address;
// false (with `r.error`) when it cannot.
bool BeginLogin(const FacebookSdk::Options& o, const std::vector<std::string>& permissions,
                oauth::LoopbackListener& listener, LoginStart& start, FacebookLoginResult& r) {
  std::string error;
  if (!listener.Open(&error)) {
    r.error = "cannot listen for the sign-in redirect: " + error;
    return false;
  }
  start.redirectUri = listener.redirectUri(kRedirectPath);
  start.state = crypto::RandomHex(16);
  start.verifier = oauth::MakeCodeVerifier();
  if (start.state.empty() || start.verifier.empty()) {
    r.error = "no secure random numbers";
    return false;
  }
  std::string scope;
  for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
  start.authAddress =
      o.authUrl + (o.authUrl.find('?') == std::string::npos ? "?" : "&") +
      "client_id=" + oauth::UrlEncode(o.appId) + "&redirect_uri=" + oauth::UrlEncode(start.redirectUri) +
      "&state=" + start.state + "&response_type=code&scope=" + oauth::UrlEncode(scope) +
      "&code_challenge=" + oauth::CodeChallengeS256(start.verifier) + "&code_challenge_method=S256";
  return true;
}

// The answer's query checked against the start and its code exchanged for a token.
FacebookLoginResult FinishLogin(const FacebookSdk::Options& o, const std::vector<std::string>& permissions,
                                const LoginStart& start, const std::string& query,
                                const std::atomic<bool>& cancel) {
  FacebookLoginResult r;
  auto params = oauth::ParseQuery(query);
  if (!oauth::ConstantTimeEquals(params["state"], start.state)) {
    r.error = "the sign-in answer does not carry our state; ignored";
    return r;
  }
  if (params.count("error")) {
    r.cancelled = true;
    r.error = params["error"];
    return r;
  }
  const std::string code = params["code"];
  if (code.empty()) {
    r.error = "the sign-in answer holds no code";
    return r;
  }

  HttpOptions http;
  http.timeoutSeconds = o.httpTimeoutSeconds;
  http.followRedirects = false;
  HttpResponse exchanged = HttpGet(o.graphUrl + "oauth/access_token?client_id=" + oauth::UrlEncode(o.appId) +
                                       "&redirect_uri=" + oauth::UrlEncode(start.redirectUri) +
                                       "&code=" + oauth::UrlEncode(code) + "&code_verifier=" + start.verifier,
                                   http, &cancel);
  Json tokenJson;
  json::Parse(exchanged.body, tokenJson, nullptr);
  if (!exchanged.ok()) {
    std::string msg = GraphErrorMessage(tokenJson);
    r.error = "token exchange failed: " + (msg.empty() ? exchanged.error : msg);
    return r;
  }
  FacebookAccessToken t;
  t.tokenString = json::GetString(tokenJson, "access_token", "");
  const double expiresIn = json::GetDouble(tokenJson, "expires_in", 0);
  if (t.tokenString.empty()) {
    r.error = "token exchange answered no token";
    return r;
  }
  log::AddSecret(t.tokenString);
  t.expirationTime = Now() + (expiresIn > 0 ? expiresIn : 3600);
  t.permissions = permissions;

  http.headers = {"Authorization: Bearer " + t.tokenString};
  HttpResponse me = HttpGet(o.graphUrl + "me?fields=id", http, &cancel);
  Json meJson;
  json::Parse(me.body, meJson, nullptr);
  t.userId = json::GetString(meJson, "id", "");
  if (!me.ok() || t.userId.empty()) {
    std::string msg = GraphErrorMessage(meJson);
    r.error = "cannot read the user id: " + (msg.empty() ? me.error : msg);
    return r;
  }
  r.accessToken = std::move(t);
  return r;
}

#ifndef __EMSCRIPTEN__
// The whole sign-in, on the worker thread. Returns the result to hand to the main thread.
FacebookLoginResult RunLogin(const FacebookSdk::Options& o, const std::vector<std::string>& permissions,
                             oauth::LoopbackListener& listener, const std::atomic<bool>& cancel) {
  FacebookLoginResult r;
  LoginStart start;
  if (!BeginLogin(o, permissions, listener, start, r)) return r;

  std::string query;
  if (o.followAuthorisationItself) {
    oauth::RedirectProbe probe = oauth::GetWithoutRedirect(start.authAddress, o.httpTimeoutSeconds);
    if (!probe.error.empty()) {
      r.error = "authorisation address: " + probe.error;
      return r;
    }
    // Only a redirect to our own listener counts.
    const std::string& redirectUri = start.redirectUri;
    if (probe.location.rfind(redirectUri, 0) != 0 ||
        (probe.location.size() > redirectUri.size() && probe.location[redirectUri.size()] != '?')) {
      r.error =
          "authorisation address answered " + std::to_string(probe.status) + " without redirecting here";
      return r;
    }
    query = std::string(oauth::QueryOf(probe.location));
  } else {
    if (std::string why; !listener.Show(o.browserCommand, start.authAddress, &why)) {
      r.error = "cannot open the browser: " + why;
      return r;
    }
    const std::string page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Lettrovex</title></head>"
        "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
        "<h2>Lettrovex</h2><p>You can close this window and return to the game.</p></body></html>";
    if (!listener.WaitForRedirect(kRedirectPath, o.loginTimeoutSeconds, page, &query)) {
      r.cancelled = true;
      r.error = cancel ? "sign-in stopped" : "no answer from the browser in time";
      return r;
    }
  }
  if (cancel) {
    r.cancelled = true;
    return r;
  }
  return FinishLogin(o, permissions, start, query, cancel);
}
#endif

// On the main thread: keeps the session of the current sign-in and tells its caller.
void DeliverLogin(FacebookLoginResult r, uint64_t generation,
                  std::function<void(const FacebookLoginResult&)> completion) {
  SdkState& st = S();
  if (generation == st.generation && r.accessToken) {
    st.token = r.accessToken;
    if (!Credentials().Set(FacebookSdk::kSessionCredential, json::Dump(ToJson(*r.accessToken))))
      log::Warn("[Facebook] the session could not be stored");
  }
  if (!r.error.empty()) log::Info("[Facebook] sign-in ended: {}", r.error);
  if (generation != st.generation) {
    FacebookLoginResult superseded;
    superseded.cancelled = true;
    superseded.error = "superseded";
    if (completion) completion(superseded);
    return;
  }
  if (completion) completion(r);
}

void StopWorker() {
  SdkState& s = S();
  if (s.cancel) *s.cancel = true;
  if (s.listener) s.listener->Cancel();
  if (s.worker.joinable()) s.worker.join();
  s.listener.reset();
  s.cancel.reset();
}

}  // namespace

std::string FacebookAccessToken::ExpirationText() const {
  std::time_t t = static_cast<std::time_t>(expirationTime);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

FacebookSdk::Options FacebookSdk::OptionsFromSettings() {
  const Settings& st = CurrentSettings();
  Options o;
  o.graphUrl = st.graphUrl;
  if (!o.graphUrl.empty() && o.graphUrl.back() != '/') o.graphUrl += '/';
  o.authUrl = st.authUrl;
  o.appId = st.facebookAppId;
  o.followAuthorisationItself = st.headless;
  if (const char* b = std::getenv("LETTROVEX_BROWSER"); b && *b) {
    if (std::string(b) == "none") {
      o.followAuthorisationItself = true;
    } else {
      o.browserCommand = b;
    }
  }
  return o;
}

void FacebookSdk::Configure(Options options) {
  S().options = std::move(options);
  S().configured = true;
}

bool FacebookSdk::IsInitialized() { return S().initialized; }

void FacebookSdk::Init(std::function<void()> onInitComplete) {
  SdkState& s = S();
  if (!s.initialized) {
    Opts();
    if (auto stored = Credentials().Get(kSessionCredential)) {
      s.token = FromJson(*stored);
      if (s.token && !Valid(s.token)) {
        log::Info("[Facebook] the stored session has expired");
        s.token.reset();
        Credentials().Remove(kSessionCredential);
      }
    }
    s.initialized = true;
    log::Info("[Facebook] initialised ({})", s.token ? "session restored" : "no session");
  }
  if (onInitComplete) RunOnMainThread(std::move(onInitComplete));
}

bool FacebookSdk::IsLoggedIn() { return Valid(S().token); }

std::optional<FacebookAccessToken> FacebookSdk::CurrentAccessToken() {
  if (!Valid(S().token)) return std::nullopt;
  return S().token;
}

void FacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           std::function<void(const FacebookLoginResult&)> completion) {
  StopWorker();
  SdkState& s = S();
  const uint64_t generation = ++s.generation;
  s.listener = std::make_shared<oauth::LoopbackListener>();
  s.cancel = std::make_shared<std::atomic<bool>>(false);
#ifdef __EMSCRIPTEN__
  // The page has no threads: the sign-in's window opens now (within the tap's user activation,
  // so that no popup blocker stops it), and the page's answer finishes the sign-in on the main
  // thread.
  log::Info("[Facebook] sign-in with {} permissions (in a window of the page)", permissions.size());
  FacebookLoginResult failed;
  auto start = std::make_shared<LoginStart>();
  if (BeginLogin(Opts(), permissions, *s.listener, *start, failed)) {
    if (std::string why; s.listener->Show(Opts().browserCommand, start->authAddress, &why)) {
      s.listener->OnAnswer(
          [o = Opts(), permissions, start, cancel = s.cancel, generation,
           completion](const std::optional<std::string>& query) mutable {
            FacebookLoginResult r;
            if (query) {
              r = FinishLogin(o, permissions, *start, *query, *cancel);
            } else {
              r.cancelled = true;
              r.error = "no answer from the sign-in window in time";
            }
            DeliverLogin(std::move(r), generation, std::move(completion));
          },
          Opts().loginTimeoutSeconds);
      return;
    } else {
      failed.error = "cannot open the browser: " + why;
    }
  }
  // As on the desktop, the completion runs in a later frame.
  RunOnMainThread([failed = std::move(failed), generation, completion = std::move(completion)]() mutable {
    DeliverLogin(std::move(failed), generation, std::move(completion));
  });
#else
  log::Info("[Facebook] sign-in with {} permissions ({})", permissions.size(),
            Opts().followAuthorisationItself ? "following the authorisation address" : "in the browser");
  s.worker = std::thread([o = Opts(), permissions, listener = s.listener, cancel = s.cancel, generation,
                          completion = std::move(completion)]() mutable {
    FacebookLoginResult r = RunLogin(o, permissions, *listener, *cancel);
    RunOnMainThread([r = std::move(r), generation, completion = std::move(completion)]() mutable {
      DeliverLogin(std::move(r), generation, std::move(completion));
    });
  });
#endif
}

std::string FacebookSdk::GraphAddress() { return Opts().graphUrl; }

void FacebookSdk::API(const std::string& query, std::function<void(const FacebookGraphResult&)> completion) {
  HttpOptions http;
  http.timeoutSeconds = Opts().httpTimeoutSeconds;
  if (auto t = CurrentAccessToken()) http.headers = {"Authorization: Bearer " + t->tokenString};
  std::string path = query;
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  SharedHttp().Get(
      Opts().graphUrl + path,
      [completion = std::move(completion)](const HttpResponse& resp) {
        FacebookGraphResult r;
        r.status = resp.status;
        Json j;
        if (json::Parse(resp.body, j, nullptr) && j.is_object()) r.json = std::move(j);
        std::string msg = GraphErrorMessage(r.json);
        if (!msg.empty()) {
          r.error = msg;
        } else if (!resp.ok()) {
          r.error = resp.error.empty() ? "HTTP " + std::to_string(resp.status) : resp.error;
        } else if (!r.json.is_object()) {
          r.error = "the graph answer is not a JSON object";
        }
        if (completion) completion(r);
      },
      http);
}

void FacebookSdk::LogOut() {
  StopWorker();
  ++S().generation;
  S().token.reset();
  Credentials().Remove(kSessionCredential);
}

void FacebookSdk::Shutdown() { StopWorker(); }

void FacebookSdk::ResetForTesting() {
  StopWorker();
  SdkState& s = S();
  s.initialized = false;
  s.configured = false;
  s.token.reset();
  ++s.generation;
}

}  // namespace lv
