// The real client binary, headless, driven through its automation door against a dev server
// process: guest sign-in, a Facebook sign-in remembered across runs, the back key, and a log
// that never holds the token.
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "scene/login/DevServer.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path MakeTempDir(const std::string& tag) {
  const char* base = std::getenv("LETTROVEX_TEST_TMP");
  fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
  fs::create_directories(root);
  std::string templ = (root / ("e2e-login-" + tag + "-XXXXXX")).string();
  char* made = mkdtemp(templ.data());
  return made ? fs::path(made) : fs::path();
}

// One run of the client with its automation channel on pipes.
class Client {
 public:
  Client(const DevServer& server, const fs::path& home) {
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
      const std::string http = server.http();
      const std::string args[] = {LETTROVEX_EXE,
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
                                  "--config-dir",
                                  (home / "config").string(),
                                  "--data-dir",
                                  (home / "data").string(),
                                  "--cache-dir",
                                  (home / "cache").string(),
                                  "--log",
                                  (home / "client.log").string()};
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

bool Ok(const Json& answer) { return answer.is_object() && answer.value("ok", false); }

std::string TextOf(Client& c, const std::string& path) {
  Json t = c.Run("tree " + path);
  return Ok(t) ? t["tree"].value("text", std::string()) : std::string("<none>");
}

struct LoginE2E : ::testing::Test {
  DevServer server{"--seed 11"};
  fs::path home;
  void SetUp() override {
    ASSERT_GT(server.port(), 0);
    home = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(home.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
  }
};

TEST_F(LoginE2E, GuestSignInReachesTheLobby) {
  Client c(server, home);
  ASSERT_TRUE(c.started());
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  EXPECT_EQ(c.Run("scene")["scene"], "Login");
  EXPECT_EQ(TextOf(c, "Panel/ButtonGuest/Text"), "PLAY AS GUEST");
  ASSERT_TRUE(Ok(c.Run("tap Panel/ButtonGuest")));
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/PanelTop visible 20")));
  EXPECT_EQ(c.Run("scene")["scene"], "MainMenu");
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/PanelTop/Energy/Remaining text=MAX 10")));  // energy full: 10 of 10
  EXPECT_EQ(TextOf(c, "Panel/PanelTop/Level/Text"), "1");
  EXPECT_NE(TextOf(c, "Panel/PanelTop/Gold/Text"), "");
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

TEST_F(LoginE2E, FacebookSignInIsRememberedAndTheTokenNeverReachesTheLogOrThePreferences) {
  {
    Client first(server, home);
    ASSERT_TRUE(Ok(first.Run("waitfor Panel/ButtonFacebook visible 20")));
    ASSERT_TRUE(Ok(first.Run("tap Panel/ButtonFacebook")));
    ASSERT_TRUE(Ok(first.Run("waitfor Panel/PanelTop visible 20")));
    EXPECT_TRUE(Ok(first.Run("quit")));
    EXPECT_EQ(first.WaitForExit(10), 0);
  }
  const std::string token = ReadFile(home / "data" / "credentials" / "AccessTokenString");
  ASSERT_GE(token.size(), 16u) << "the token is kept in the credential store";
  const std::string firstLog = ReadFile(home / "client.log");
  EXPECT_NE(firstLog.find("----- FB LOGIN"), std::string::npos) << "the log was written";
  EXPECT_EQ(firstLog.find(token), std::string::npos) << "the token is in the log";
  EXPECT_EQ(ReadFile(home / "config" / "preferences.json").find(token), std::string::npos);
  EXPECT_NE(ReadFile(home / "config" / "preferences.json").find("FacebookLogin"), std::string::npos);

  // The next start signs in by itself: no touch at all.
  fs::remove(home / "client.log");
  Client second(server, home);
  ASSERT_TRUE(Ok(second.Run("waitfor Panel/PanelTop visible 20")));
  EXPECT_EQ(second.Run("scene")["scene"], "MainMenu");
  EXPECT_TRUE(Ok(second.Run("quit")));
  EXPECT_EQ(second.WaitForExit(10), 0);
  const std::string secondLog = ReadFile(home / "client.log");
  EXPECT_NE(secondLog.find("[[[ F 1 ]]]"), std::string::npos);
  EXPECT_EQ(secondLog.find("FACEBOOK LOGIN TAPPED"), std::string::npos);
  EXPECT_EQ(secondLog.find(token), std::string::npos);
}

TEST_F(LoginE2E, BackOnTheSignInScreenQuits) {
  Client c(server, home);
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  c.Run("key back", 5);
  EXPECT_EQ(c.WaitForExit(10), 0);
}

}  // namespace
}  // namespace lv::test
