// The local game server as a child process on an ephemeral loopback port, with its admin API.
// Shared by the sign-in scene tests and the end-to-end tests.
#pragma once

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace lv::test {

class DevServer {
 public:
  static constexpr const char* kAdminToken = "login-tests-admin";

  // Starts `node devserver/server.js --port 0 --admin-token ... extra`; port() is 0 on failure.
  explicit DevServer(const std::string& extra = "") : extra_(extra) { Start(0); }
  ~DevServer() { Stop(); }
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Stops the server the way an operator does (SIGTERM: it saves its --state file) and starts
  // it again on the same port with the same arguments. False when it did not come back there.
  bool Restart() {
    const int port = port_;
    Stop();
    Start(port);
    return port_ == port;
  }

  int port() const { return port_; }
  std::string http() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // POST /admin/<what> with a JSON body; the parsed answer (null on failure).
  nlohmann::json Admin(const std::string& what, const nlohmann::json& body = nlohmann::json::object()) const {
    return Call("POST", what, body.dump());
  }
  nlohmann::json AdminGet(const std::string& what) const { return Call("GET", what, ""); }

 private:
  void Start(int port) {
    port_ = 0;
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::string script = std::string(LETTROVEX_TEST_DIR) + "/../devserver/server.js";
      std::string cmd = "exec node '" + script + "' --port " + std::to_string(port) + " --admin-token " + kAdminToken +
                        " " + extra_ + " 2>/dev/null";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = fdopen(out[0], "r");
    char line[256] = {0};
    if (out_ && fgets(line, sizeof line, out_)) {
      std::string s(line);
      const std::string prefix = "devserver listening on port ";
      if (s.rfind(prefix, 0) == 0) port_ = std::stoi(s.substr(prefix.size()));
    }
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (out_) fclose(out_);
    out_ = nullptr;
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

  std::string extra_;
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

}  // namespace lv::test
