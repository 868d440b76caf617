// The real client binary, headless, with its automation channel on pipes, for the end-to-end
// tests: one JSON line per command and answer (see docs/presentation.md, "Automation").
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/DevServer.h"
#include "support/TempDir.h"

namespace lv::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline fs::path MakeTempDir(const std::string& tag) { return MakeUniqueDir("e2e-" + tag); }

// The client program the tests start and the folder it starts in: the build's, unless a test
// runs an installed copy.
struct ClientProgram {
  std::string executable = LETTROVEX_EXE;
  fs::path workingFolder;  // empty: the test's own
};
inline ClientProgram& ProgramUnderTest() {
  static ClientProgram program;
  return program;
}

// One run of the client with its automation channel on pipes.
class Client {
 public:
  // `env`: extra NAME=VALUE pairs for the client's environment; `extraArgs`: more options.
  Client(const DevServer& server, const fs::path& home,
         std::vector<std::pair<std::string, std::string>> env = {}, std::vector<std::string> extraArgs = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int err = open((home / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err >= 0) dup2(err, 2);
      close(in[1]);
      close(out[0]);
      unsetenv("DBUS_SESSION_BUS_ADDRESS");  // the credential file store, inside `home`
      unsetenv("DISPLAY");
      setenv("LETTROVEX_AUDIO", "silent", 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      const ClientProgram& program = ProgramUnderTest();
      if (!program.workingFolder.empty() && chdir(program.workingFolder.c_str()) != 0) _exit(126);
      const std::string http = server.http();
      std::vector<std::string> args = {program.executable,
                                       "--headless",
                                       "--automation",
                                       "--server",
                                       http,
                                       "--probe-url",
                                       http + "/probe",
                                       "--graph-url",
                                       http + "/graph/",
                                       "--auth-url",
                                       http + "/dialog/oauth",
                                       "--ads-url",
                                       http + "/ads/",
                                       "--push-url",
                                       http + "/push/",
                                       "--config-dir",
                                       (home / "config").string(),
                                       "--data-dir",
                                       (home / "data").string(),
                                       "--cache-dir",
                                       (home / "cache").string(),
                                       "--log",
                                       (home / "client.log").string()};
      args.insert(args.end(), extraArgs.begin(), extraArgs.end());
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Client() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Sends one command and returns its answer (null when none came in time).
  Json Run(const std::string& command, double timeoutSeconds = 30) {
    std::string line = command + "\n";
    if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return nullptr;
    return ReadAnswer(timeoutSeconds);
  }
  // Closes standard input and waits for the exit code (-1 on time-out or a signal).
  int WaitForExit(double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(20 * 1000);
    }
    return -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  Json ReadAnswer(double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < end) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return Json::parse(line, nullptr, false);
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return nullptr;
      buffer_.append(buf, static_cast<size_t>(n));
    }
    return nullptr;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

inline bool Ok(const Json& answer) { return answer.is_object() && answer.value("ok", false); }

inline std::string TextOf(Client& c, const std::string& path) {
  Json t = c.Run("tree " + path);
  return Ok(t) ? t["tree"].value("text", std::string()) : std::string("<none>");
}

}  // namespace lv::test
