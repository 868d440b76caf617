// A Wayland compositor for tests of high-density windows: weston, drawing into an Xvfb display
// of its own (its X11 backend gives it a seat, which SDL's Wayland driver needs), its output at
// a given scale. Both are installed by scripts/setup; OnPath tells whether they are here.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace lv::test {

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t at = 0;
  while (at <= dirs.size()) {
    const size_t end = dirs.find(':', at);
    const std::string dir = dirs.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

inline pid_t StartProcess(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env,
                          const std::filesystem::path& log) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

inline void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// An Xvfb display and a weston compositor in it whose output has `scale` pixels per point.
class Compositor {
 public:
  explicit Compositor(int scale) : dir_(MakeUniqueDir("wayland")) {
    chmod(dir_.c_str(), 0700);  // a runtime folder only its user reads
    // Xvfb names the display it took on the pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_ = StartProcess(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x2100x24", "-nolisten", "tcp"},
        {}, dir_ / "xvfb.log");
    close(fds[1]);
    std::string display;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(fds[0]);
    if (display.empty()) return;
    socket_ = "lettrovex-" + std::to_string(getpid());
    weston_ = StartProcess(
        {"weston", "--backend=x11-backend.so", "--use-pixman", "--scale=" + std::to_string(scale),
         "--width=1200", "--height=2000", "--socket=" + socket_, "--no-config", "--idle-time=0"},
        {{"DISPLAY", ":" + display}, {"XDG_RUNTIME_DIR", dir_.string()}}, dir_ / "weston.log");
    for (int i = 0; i < 200 && !std::filesystem::exists(dir_ / socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ready_ = std::filesystem::exists(dir_ / socket_);
  }
  ~Compositor() {
    StopProcess(weston_);
    StopProcess(xvfb_);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir_, ec);
  }
  bool ready() const { return ready_; }
  std::string log() const {
    std::ifstream in(dir_ / "weston.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The environment of a client that draws in it.
  std::vector<std::pair<std::string, std::string>> clientEnv() const {
    return {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", dir_.string()}};
  }

 private:
  std::filesystem::path dir_;
  std::string socket_;
  pid_t xvfb_ = -1, weston_ = -1;
  bool ready_ = false;
};

}  // namespace lv::test
