// Starts a Node.js script as a real child process and reads the port it prints on its first
// line ("... listening on port N"). The dev server of the scene and end-to-end tests, the
// interop tests' echo server and the benchmark's servers all run through this.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace lv::test {

class NodeProcess {
 public:
  NodeProcess() = default;
  NodeProcess(const std::string& script, const std::vector<std::string>& args) { Start(script, args); }
  ~NodeProcess() { Kill(); }
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  // Returns the port the script printed; throws when it did not start within 15 s.
  int Start(const std::string& script, const std::vector<std::string>& args) {
    Kill();
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<std::string> argv{"node", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int rc = posix_spawnp(&pid_, "node", &fa, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(in[0]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (rc != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start node");
    }
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (line.find('\n') == std::string::npos) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count());
      pollfd p{stdout_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0)
        throw std::runtime_error("node script did not start: " + script);
      char buf[256];
      ssize_t n = read(stdout_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("node script exited: " + script);
      line.append(buf, static_cast<size_t>(n));
    }
    auto pos = line.find("port ");
    if (pos == std::string::npos) throw std::runtime_error("unexpected first line: " + line);
    port_ = std::stoi(line.substr(pos + 5));
    return port_;
  }

  void Signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
  }

  // SIGTERM, then up to `seconds` for the process to finish its own shutdown; killed after.
  void Terminate(double seconds) {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        usleep(20 * 1000);
      }
    }
    Kill();
  }

  void Kill() {
    if (pid_ > 0) {
      // SIGKILL also ends a stopped process. A SIGCONT first would let a frozen server run
      // for a moment and answer what it had not read yet, which the tests that freeze it rely on.
      ::kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (stdin_ >= 0) close(stdin_);
    if (stdout_ >= 0) close(stdout_);
    stdin_ = stdout_ = -1;
  }

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int port_ = 0;
};

}  // namespace lv::test
