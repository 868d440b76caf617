// The client's command line and start-up checks, through the real binary: --version answers, a
// command line it cannot use exits with 2, a display that cannot be used leaves the client
// running headless, and a resources folder that lacks a file stops the client at once with one
// line naming it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/E2EClient.h"

namespace lv::test {
namespace {

struct Outcome {
  int code = -1;  // -1: killed or no exit in time
  std::string out, err;
};

// Runs the client with `args` (no display, no sound, folders inside `home`) to its end.
// `env`: NAME=VALUE pairs set for it.
Outcome RunClient(const fs::path& home, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {}, double seconds = 20) {
  std::vector<std::string> all = {LETTROVEX_EXE,
                                  "--config-dir",
                                  (home / "config").string(),
                                  "--data-dir",
                                  (home / "data").string(),
                                  "--cache-dir",
                                  (home / "cache").string()};
  all.insert(all.end(), args.begin(), args.end());
  const fs::path out = home / "stdout.txt", err = home / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    unsetenv("DISPLAY");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("WAYLAND_DISPLAY");
    setenv("LETTROVEX_AUDIO", "silent", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome r;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (status != -1 && WIFEXITED(status)) r.code = WEXITSTATUS(status);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

TEST(CommandLine, VersionAnswersAndUnusableCommandLinesExitWithTwo) {
  const fs::path home = MakeTempDir("command-line");
  const Outcome version = RunClient(home, {"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("lettrovex ") + LETTROVEX_VERSION + "\n");
  const Outcome help = RunClient(home, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--window-size"), std::string::npos) << help.out;

  const struct {
    std::vector<std::string> args;
    const char* why;
  } kUnusable[] = {
      {{"--no-such-option"}, "an unknown option"},
      {{"stray"}, "an argument the client takes none of"},
      {{"--backend", "vulkan"}, "a value outside the choices"},
      {{"--automation", "--script", "moves.txt"}, "two options that exclude each other"},
      {{"--server"}, "an option without its value"},
      {{"--window-size", "wide"}, "a window size that is not WIDTHxHEIGHT"},
      {{"--window-size", "8x8"}, "a window smaller than any screen"},
  };
  for (const auto& c : kUnusable) {
    const Outcome r = RunClient(home, c.args);
    EXPECT_EQ(r.code, 2) << c.why << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << c.why;
  }
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

// A display that names no reachable server does not stop the client: SDL's video check finds no
// driver that shows windows, and the client runs headless.
TEST(CommandLine, WithoutAUsableDisplayTheClientRunsHeadless) {
  const fs::path home = MakeTempDir("no-display");
  std::ofstream(home / "script.txt") << "scene\n";
  const Outcome r = RunClient(home, {"--script", (home / "script.txt").string()},
                              {{"DISPLAY", ":97"}, {"SDL_VIDEODRIVER", "x11"}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\"scene\""), std::string::npos) << r.out;
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

// Each shipped file the client cannot do without, taken out of a copy of the resources.
TEST(CommandLine, AResourcesFolderWithoutAFileStopsTheClientNamingIt) {
  const fs::path home = MakeTempDir("resources");
  const fs::path shipped = fs::path(LETTROVEX_DEFAULT_RESOURCE_DIR);
  for (const char* name : {"texts.json", "words_tr_lte12", "fonts/DejaVuSans-Bold.ttf"}) {
    const fs::path copy = home / "resources";
    fs::remove_all(copy);
    fs::copy(shipped, copy, fs::copy_options::recursive);
    fs::remove(copy / name);
    const Outcome r = RunClient(home, {"--headless", "--resource-dir", copy.string()});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_NE(r.err.find((copy / name).string()), std::string::npos) << name << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

// A text table cut short or overwritten stops the client as a missing one does: exit 1 and one
// line naming the file and what is wrong with it, not an abort on the first text a screen asks for.
TEST(CommandLine, ADamagedTextsFileStopsTheClientNamingItAndTheFault) {
  const fs::path home = MakeTempDir("texts");
  const fs::path shipped = fs::path(LETTROVEX_DEFAULT_RESOURCE_DIR);
  const fs::path copy = home / "resources";
  fs::copy(shipped, copy, fs::copy_options::recursive);
  std::string whole;
  {
    std::ifstream in(shipped / "texts.json", std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 100u);
  struct Case {
    const char* name;
    std::string content;
    const char* reason;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2), "is not valid JSON"},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\x00\x00garbage", 16), "is not valid JSON"},
      {"an array", "[1, 2, 3]", "is not a JSON object"},
      {"a table without the first key", "{\"OKAY\": {\"tr\": \"Tamam\", \"en\": \"Okay\"}}",
       "has no texts for LETTROVEX"},
      {"a key without its English text", "{\"LETTROVEX\": {\"tr\": \"LETROV\u0130KS\"}}",
       "has no en text for LETTROVEX"},
  };
  for (const Case& c : cases) {
    {
      std::ofstream out(copy / "texts.json", std::ios::binary | std::ios::trunc);
      out << c.content;
    }
    const Outcome r = RunClient(home, {"--headless", "--resource-dir", copy.string()});
    EXPECT_EQ(r.code, 1) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find((copy / "texts.json").string()), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << "\n" << r.err;
  }
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

}  // namespace
}  // namespace lv::test
