#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <map>

#include "platform/services/Settings.h"
#include "support/TempDir.h"

namespace lv {
namespace {

using Env = std::map<std::string, std::string>;

EnvironmentLookup FakeEnv(Env values) {
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(Settings, DefaultsPointAtTheLocalServer) {
  test::TempDir dir;
  Settings s = ResolveSettings({}, FakeEnv({{"HOME", dir.path().string()}}));
  EXPECT_EQ(s.server, "http://127.0.0.1:5170");
  EXPECT_EQ(s.probeUrl.rfind("http://127.0.0.1:5170/", 0), 0u);
  EXPECT_EQ(s.graphUrl.back(), '/');
  EXPECT_DOUBLE_EQ(s.probeTimeout, 5.0);
  EXPECT_FALSE(s.log);
  EXPECT_FALSE(s.headless);
}

// Each layer overrides the ones below it, key by key.
TEST(Settings, PrecedenceDefaultsFileEnvironmentCommandLine) {
  test::TempDir dir;
  const auto config = dir / "config";
  WriteFile(config / "settings.conf",
            "# local overrides\n"
            "server = http://file:1\n"
            "probe-url = http://file/probe\n"
            "graph-url = http://file/graph/\n"
            "probe-timeout = 2.5\n");
  const Env env = {{"LETTROVEX_CONFIG_DIR", config.string()},
                   {"LETTROVEX_SERVER", "http://env:2"},
                   {"LETTROVEX_PROBE_URL", "http://env/probe"}};
  const std::map<std::string, std::string> cli = {{"server", "http://cli:3"}};

  struct Row {
    const char* what;
    std::string Settings::*field;
    std::string expected;
  };
  const Row rows[] = {
      {"command line beats environment and file", &Settings::server, "http://cli:3"},
      {"environment beats file", &Settings::probeUrl, "http://env/probe"},
      {"file beats default", &Settings::graphUrl, "http://file/graph/"},
      {"default when nobody sets it", &Settings::adsGameId, Settings{}.adsGameId},
  };
  std::vector<std::string> problems;
  const Settings s = ResolveSettings(cli, FakeEnv(env), &problems);
  for (const auto& row : rows) EXPECT_EQ(s.*(row.field), row.expected) << row.what;
  EXPECT_DOUBLE_EQ(s.probeTimeout, 2.5);
  EXPECT_EQ(s.configDir, config.string());
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(Settings, ConfigDirFromCommandLineSelectsTheFile) {
  test::TempDir dir;
  WriteFile(dir / "a" / "settings.conf", "server = http://a:1\n");
  WriteFile(dir / "b" / "settings.conf", "server = http://b:1\n");
  const Settings s = ResolveSettings({{"config-dir", (dir / "b").string()}},
                                     FakeEnv({{"LETTROVEX_CONFIG_DIR", (dir / "a").string()}}));
  EXPECT_EQ(s.server, "http://b:1");
}

TEST(Settings, BadValuesAreReportedAndTheLowerLayerKept) {
  test::TempDir dir;
  WriteFile(dir / "settings.conf",
            "probe-timeout = 3\n"
            "no equals sign here\n"
            "unknown-key = 1\n"
            "config-dir = /elsewhere\n"
            "log = maybe\n");
  std::vector<std::string> problems;
  const Settings s = ResolveSettings({{"backend", "vulkan"}},
                                     FakeEnv({{"LETTROVEX_CONFIG_DIR", dir.path().string()},
                                              {"LETTROVEX_PROBE_TIMEOUT", "-1"},
                                              {"LETTROVEX_HEADLESS", "yes"}}),
                                     &problems);
  EXPECT_DOUBLE_EQ(s.probeTimeout, 3.0);  // env value out of range, the file's kept
  EXPECT_FALSE(s.log);
  EXPECT_TRUE(s.headless);
  EXPECT_EQ(s.backend, "");
  EXPECT_EQ(s.configDir, dir.path().string());
  EXPECT_EQ(problems.size(), 6u);
}

std::map<std::string, std::string> Parse(std::vector<std::string> args) {
  CLI::App app{"test"};
  SettingsCommandLine cl;
  RegisterSettingsOptions(app, cl);
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  app.parse(reversed);
  CollectSettingsOptions(app, cl);
  return cl.values;
}

TEST(Settings, CommandLineOptions) {
  using Values = std::map<std::string, std::string>;
  EXPECT_EQ(Parse({}), Values{});
  EXPECT_EQ(Parse({"--log"}), (Values{{"log", "1"}}));
  EXPECT_EQ(Parse({"--log", "/tmp/x.log", "--headless"}),
            (Values{{"log", "1"}, {"log-file", "/tmp/x.log"}, {"headless", "1"}}));
  EXPECT_EQ(
      Parse({"--server", "ws://h:1", "--backend", "null", "--probe-timeout", "0.5", "--automation"}),
      (Values{{"server", "ws://h:1"}, {"backend", "null"}, {"probe-timeout", "0.5"}, {"automation", "1"}}));
  EXPECT_EQ(Parse({"--script", "cmds.txt", "--data-dir", "/d", "--facebook-app-id", "42"}),
            (Values{{"script", "cmds.txt"}, {"data-dir", "/d"}, {"facebook-app-id", "42"}}));
  EXPECT_THROW(Parse({"--backend", "vulkan"}), CLI::ValidationError);
  EXPECT_THROW(Parse({"--reachability", "sometimes"}), CLI::ValidationError);
  EXPECT_THROW(Parse({"--automation", "--script", "f"}), CLI::ExcludesError);
  EXPECT_THROW(Parse({"--no-such-option"}), CLI::ExtrasError);
}

TEST(Settings, WindowSizeFromTheCommandLineOverTheEnvironment) {
  const struct {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"1080x1920", true, 1080, 1920}, {"16x8192", true, 16, 8192}, {"15x900", false, 0, 0},
               {"1080x", false, 0, 0},          {"x1920", false, 0, 0},      {"1080X1920", false, 0, 0},
               {"-480x640", false, 0, 0},       {"480x640x2", false, 0, 0},  {"99999x640", false, 0, 0}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseWindowSize(c.text, &w, &h), c.ok) << c.text;
    EXPECT_EQ(w, c.w) << c.text;
    EXPECT_EQ(h, c.h) << c.text;
  }
  test::TempDir dir;
  std::vector<std::string> problems;
  const auto env =
      FakeEnv({{"LETTROVEX_CONFIG_DIR", dir.path().string()}, {"LETTROVEX_WINDOW_SIZE", "720x1280"}});
  EXPECT_EQ(ResolveSettings({}, env, &problems).windowSize, "720x1280");
  EXPECT_EQ(ResolveSettings({{"window-size", "1440x3200"}}, env, &problems).windowSize, "1440x3200");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ResolveSettings({{"window-size", "big"}}, env, &problems).windowSize, "720x1280");
  EXPECT_EQ(problems.size(), 1u) << "a size that does not parse is reported and the environment's kept";
  EXPECT_EQ(Parse({"--window-size", "480x640"}),
            (std::map<std::string, std::string>{{"window-size", "480x640"}}));
  EXPECT_THROW(Parse({"--window-size", "480"}), CLI::ValidationError);
}

TEST(Settings, EveryKeyHasAnOptionAndAnEnvironmentName) {
  CLI::App app{"test"};
  SettingsCommandLine cl;
  RegisterSettingsOptions(app, cl);
  for (const auto& key : SettingKeys()) {
    EXPECT_NE(app.get_option_no_throw("--" + key), nullptr) << key;
  }
  // Environment names follow the keys.
  const Settings s = ResolveSettings({}, FakeEnv({{"HOME", "/nonexistent"},
                                                  {"LETTROVEX_SOCIAL_PAGE_APP_LINK", "fb://page/9"},
                                                  {"LETTROVEX_CA_FILE", "/etc/ca.pem"}}));
  EXPECT_EQ(s.socialPageAppLink, "fb://page/9");
  EXPECT_EQ(s.caFile, "/etc/ca.pem");
}

}  // namespace
}  // namespace lv
