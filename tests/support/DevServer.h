// The local game server (devserver/server.js) as a child process on an ephemeral loopback
// port, with its admin API. Used by the scene, interop and end-to-end tests.
#pragma once

#include <curl/curl.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/NodeProcess.h"

namespace lv::test {

class DevServer {
 public:
  static constexpr const char* kAdminToken = "login-tests-admin";

  // Starts `node devserver/server.js --port 0 --admin-token ... extra`, `extra` split at
  // spaces ("--seed 21"); port() is 0 when the server did not start.
  explicit DevServer(const std::string& extra = "") {
    std::istringstream words(extra);
    for (std::string w; words >> w;) extra_.push_back(w);
    Start("0");
  }
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  int port() const { return port_; }
  std::string http() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The process itself, for tests that stop (SIGSTOP) or kill it.
  NodeProcess& process() { return process_; }

  // Kills the server and starts a fresh one on the same port (its state is gone).
  bool Restart() {
    process_.Kill();
    const int before = port_;
    return Start(std::to_string(before)) && port_ == before;
  }
  // Stops the server as an operator does (SIGTERM: it writes its --state file and exits) and
  // starts it again on the same port: the world is kept, connections and sessions are not.
  bool RestartGracefully() {
    process_.Terminate(10);
    const int before = port_;
    return Start(std::to_string(before)) && port_ == before;
  }

  // POST /admin/<what> with a JSON body; the parsed answer (null on failure).
  nlohmann::json Admin(const std::string& what, const nlohmann::json& body = nlohmann::json::object()) const {
    return Call("POST", what, body.dump());
  }
  nlohmann::json AdminGet(const std::string& what) const { return Call("GET", what, ""); }
  // The same with a body written by hand: JSON that no C++ string dumps to, as a lone
  // surrogate escape from a JavaScript client.
  nlohmann::json AdminRaw(const std::string& what, const std::string& body) const {
    return Call("POST", what, body);
  }

 private:
  bool Start(const std::string& port) {
    std::vector<std::string> args{"--port", port, "--admin-token", kAdminToken};
    args.insert(args.end(), extra_.begin(), extra_.end());
    try {
      port_ = process_.Start(std::string(LETTROVEX_SOURCE_DIR) + "/devserver/server.js", args);
    } catch (const std::exception&) {
      port_ = 0;
    }
    return port_ > 0;
  }

  static size_t Collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
  }
  nlohmann::json Call(const std::string& method, const std::string& what, const std::string& body) const {
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    std::string url = http() + "/admin/" + what, answer;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, (std::string("Authorization: Bearer ") + kAdminToken).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    }
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return nullptr;
    return nlohmann::json::parse(answer, nullptr, false);
  }

  std::vector<std::string> extra_;
  NodeProcess process_;
  int port_ = 0;
};

}  // namespace lv::test
