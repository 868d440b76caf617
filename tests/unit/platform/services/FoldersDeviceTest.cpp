#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/services/CredentialStore.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/Services.h"
#include "support/TempDir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;

EnvironmentLookup FakeEnv(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Folders, XdgVariablesAndFallbacks) {
  const auto xdg = FakeEnv({{"HOME", "/home/u"},
                            {"XDG_CONFIG_HOME", "/x/conf"},
                            {"XDG_DATA_HOME", "/x/data"},
                            {"XDG_CACHE_HOME", "relative/ignored"}});
  EXPECT_EQ(DefaultFolder(FolderKind::Config, xdg), "/x/conf/lettrovex");
  EXPECT_EQ(DefaultFolder(FolderKind::Data, xdg), "/x/data/lettrovex");
  EXPECT_EQ(DefaultFolder(FolderKind::Cache, xdg), "/home/u/.cache/lettrovex");
  const auto bare = FakeEnv({{"HOME", "/home/u"}});
  EXPECT_EQ(DefaultFolder(FolderKind::Config, bare), "/home/u/.config/lettrovex");
  EXPECT_EQ(DefaultFolder(FolderKind::Data, bare), "/home/u/.local/share/lettrovex");

  Settings s;
  s.dataDir = "/given/data";
  const Folders f = ResolveFolders(s, xdg);
  EXPECT_EQ(f.data, "/given/data");
  EXPECT_EQ(f.config, "/x/conf/lettrovex");
  // This program sits in the build folder, next to the build's resources.
  EXPECT_TRUE(fs::equivalent(f.resources, LETTROVEX_DEFAULT_RESOURCE_DIR)) << f.resources;
}

// Where the system gives the application one folder of its own (SDL's answer ends in a separator).
TEST(Folders, ThePerUserFolderOfOtherSystems) {
  const struct {
    fs::path answer;
    FolderKind kind;
    fs::path expected;
  } kCases[] = {
      {"/data/user/0/org.lettrovex/files/", FolderKind::Data, "/data/user/0/org.lettrovex/files"},
      {"/data/user/0/org.lettrovex/files/", FolderKind::Config, "/data/user/0/org.lettrovex/files/config"},
      {"/Users/u/Library/Application Support/Lettrovex/lettrovex/", FolderKind::Cache,
       "/Users/u/Library/Application Support/Lettrovex/lettrovex/cache"},
      {"/srv/app", FolderKind::Config, "/srv/app/config"},
      {"", FolderKind::Data, ""},
      {"relative/", FolderKind::Data, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(UserFolderFor(c.kind, c.answer), c.expected) << c.answer;
}

// Without HOME the folders come from the account's home, never from a folder others share; with
// no home at all the start asks for the folders.
TEST(Folders, WithoutAHomeNothingGoesToASharedFolder) {
  const fs::path config = DefaultFolder(FolderKind::Config, FakeEnv({}));
  if (!config.empty()) {
    EXPECT_TRUE(config.is_absolute()) << config;
    EXPECT_NE(config.begin()->string() + (++config.begin())->string(), "/tmp") << config;
    EXPECT_EQ(config.filename(), "lettrovex");
  }
  EXPECT_EQ(DefaultFolder(FolderKind::Data, FakeEnv({{"XDG_DATA_HOME", "/x/data"}})), "/x/data/lettrovex");

  std::string error;
  EXPECT_FALSE(CreateFolders(Folders{}, &error));
  EXPECT_NE(error.find("--config-dir"), std::string::npos) << error;
}

// The resources of a build sit next to the executable; those of an installed copy at the same
// place relative to its folder (bin/ and share/lettrovex/ under one prefix); those of a macOS
// bundle in the folder the system names (Contents/Resources, the program in Contents/MacOS).
TEST(Folders, ResourcesAreFoundFromTheExecutablesFolder) {
  test::TempDir dir;
  const fs::path build = dir / "build", prefix = dir / "prefix", both = dir / "both";
  const fs::path bundle = dir / "Lettrovex.app" / "Contents", nested = dir / "nested";
  for (const fs::path& res : {build / "resources", prefix / "share" / "lettrovex", both / "bin" / "resources",
                              both / "share" / "lettrovex", dir / "bare" / "bin", bundle / "Resources",
                              nested / "bin", nested / "bin" / "resources"}) {
    fs::create_directories(res);
    if (res.filename() != "bin") std::ofstream(res / "texts.json") << "{}";
  }
  fs::create_directories(prefix / "bin");
  fs::create_directories(bundle / "MacOS");
  // A folder holding the resources and a "resources" folder too: the build's layout comes first.
  std::ofstream(nested / "bin" / "texts.json") << "{}";
  // The build folder these programs say they were compiled in, and its copy of the resources.
  const fs::path builtIn = dir / "b", buildCopy = dir / "b" / "resources-of-the-build";
  const struct {
    fs::path exeFolder, expected;
  } kCases[] = {
      {build, build / "resources"},
      {prefix / "bin", prefix / "share" / "lettrovex"},
      {both / "bin", both / "bin" / "resources"},
      {bundle / "Resources", bundle / "Resources"},
      {nested / "bin", nested / "bin" / "resources"},
      // Nothing found: an installed copy names its own installed folder, never a build's...
      {dir / "bare" / "bin", dir / "bare" / "share" / "lettrovex"},
      {dir / "b-client", dir / "share" / "lettrovex"},  // a sibling whose name starts alike
      // ...and only a program inside the build folder takes that build's copy.
      {builtIn / "tests" / "fuzz", buildCopy},
      {builtIn, buildCopy},
      {dir / "b" / "tests" / ".." / "fuzz", buildCopy},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DefaultResourceFolder(c.exeFolder, builtIn, buildCopy), c.expected) << c.exeFolder;
  // Without them: the build these tests run in.
  EXPECT_EQ(DefaultResourceFolder(fs::path(LETTROVEX_BINARY_DIR) / "tests" / "fuzz"),
            fs::path(LETTROVEX_DEFAULT_RESOURCE_DIR));
  // The executable's folder as the system gives it: this program's, without a trailing separator.
  EXPECT_EQ(ExecutableFolder(), fs::canonical("/proc/self/exe").parent_path());
}

TEST(Folders, TheStartCheckNamesTheFirstResourceItCannotRead) {
  test::TempDir dir;
  fs::create_directories(dir / "fonts" / "Face.ttf");  // a folder where a file belongs
  std::ofstream(dir / "texts.json") << "{}";
  std::ofstream(dir / "empty");
  std::string error;
  EXPECT_TRUE(CheckResources(dir.path(), {"texts.json"}, &error)) << error;
  const struct {
    std::vector<std::string> names;
    std::string named, why;
  } kCases[] = {
      {{"texts.json", "words_tr_lte12"}, "words_tr_lte12", "does not exist"},
      {{"fonts/Face.ttf", "texts.json"}, "fonts/Face.ttf", "not a file"},
      {{"empty"}, "empty", "empty"},
  };
  for (const auto& c : kCases) {
    error.clear();
    EXPECT_FALSE(CheckResources(dir.path(), c.names, &error)) << c.named;
    EXPECT_NE(error.find((dir.path() / c.named).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(Folders, TextResourcesByNameStayInsideTheFolder) {
  test::TempDir dir;
  fs::create_directories(dir / "res" / "texts");
  std::ofstream(dir / "res" / "words_tr_lte12.txt") << "ABA\nABACI\n";
  std::ofstream(dir / "res" / "texts" / "table.json") << "{}";
  std::ofstream(dir / "secret.txt") << "outside";
  const fs::path res = dir / "res";
  EXPECT_EQ(ReadTextResource(res, "words_tr_lte12"), "ABA\nABACI\n");
  EXPECT_EQ(ReadTextResource(res, "words_tr_lte12.txt"), "ABA\nABACI\n");
  EXPECT_EQ(ReadTextResource(res, "texts/table.json"), "{}");
  for (const char* refused : {"../secret", "../secret.txt", "texts/../../secret", "", "missing"})
    EXPECT_FALSE(ReadTextResource(res, refused).has_value()) << refused;
  EXPECT_FALSE(ReadTextResource(res, (dir / "secret.txt").string()).has_value());
}

TEST(Device, IdentifierIsStableAndRepairedWhenDamaged) {
  test::TempDir dir;
  const std::string first = LoadOrCreateDeviceIdentifier(dir.path());
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(LoadOrCreateDeviceIdentifier(dir.path()), first);

  test::TempDir other;
  EXPECT_NE(LoadOrCreateDeviceIdentifier(other.path()), first);

  std::ofstream(dir / "device-id") << "not an id";
  const std::string repaired = LoadOrCreateDeviceIdentifier(dir.path());
  EXPECT_EQ(repaired.size(), 32u);
  EXPECT_NE(repaired, first);
  EXPECT_EQ(LoadOrCreateDeviceIdentifier(dir.path()), repaired);
}

// The system's list of preferred languages (SDL's answer) decides unless LC_ALL or LC_MESSAGES
// override the locale; LANG counts where the system says nothing.
TEST(Device, SystemLanguageFromTheLocale) {
  using Env = std::map<std::string, std::string>;
  using Langs = std::vector<std::string>;
  const struct {
    Langs system;
    Env env;
    std::string lang;
  } rows[] = {
      {{}, {{"LANG", "tr_TR.UTF-8"}}, "tr"},
      {{}, {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "tr_TR"}}, "tr"},
      {{}, {{"LANG", "tr_TR.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "de"},
      {{}, {{"LANG", "TR"}}, "tr"},
      {{}, {{"LANG", "C.UTF-8"}}, "en"},
      {{}, {{"LANG", "POSIX"}}, "en"},
      {{}, {{"LC_ALL", ""}, {"LANG", "tr_TR"}}, "tr"},
      {{}, {}, "en"},
      {{"tr", "en"}, {}, "tr"},
      {{"tr"}, {{"LANG", "en_US.UTF-8"}}, "tr"},
      {{"tr"}, {{"LC_ALL", "en_US.UTF-8"}}, "en"},
      {{"tr"}, {{"LC_MESSAGES", "C"}}, "en"},
      // SDL hands Unix locale names on as they stand: the neutral ones and junk are skipped.
      {{"POSIX", "", "1x", "TR"}, {{"LANG", "en_US"}}, "tr"},
      {{"POSIX"}, {{"LANG", "de_DE"}}, "de"},
  };
  for (const auto& row : rows) EXPECT_EQ(SystemLanguage(row.system, FakeEnv(row.env)), row.lang) << row.lang;
}

TEST(Services, InitWiresFoldersPreferencesCredentialsAndDevice) {
  test::TempDir dir;
  Settings s;
  s.configDir = (dir / "c").string();
  s.dataDir = (dir / "d").string();
  s.cacheDir = (dir / "k").string();
  s.log = true;
  s.logFile = (dir / "client.log").string();
  ASSERT_TRUE(InitServices(s, {"settings.conf: example problem"}, ServicesOptions{false}));
  EngineLog("refused operation");
  EXPECT_TRUE(fs::is_directory(dir / "k"));
  EXPECT_EQ(AppFolders().config, dir / "c");
  EXPECT_EQ(Credentials().Kind(), "file");
  Prefs().SetString("lang", "tr");
  Prefs().SetString(kAccessTokenKey, "init-wired-token");
  ASSERT_TRUE(Prefs().Save());
  EXPECT_TRUE(fs::exists(dir / "c" / "preferences.json"));
  EXPECT_TRUE(fs::exists(dir / "d" / "credentials" / kAccessTokenKey));
  EXPECT_EQ(Device().deviceIdentifier, LoadOrCreateDeviceIdentifier(dir / "d"));
  EXPECT_EQ(Device().appVersion, LETTROVEX_VERSION);
  log::Info("token {}", "init-wired-token");
  ShutdownServices();
  const std::string logged = files::ReadFile(dir / "client.log").value_or("");
  EXPECT_NE(logged.find("[Engine] refused operation"), std::string::npos) << logged;
  EXPECT_NE(logged.find("[Settings] settings.conf: example problem"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("init-wired-token"), std::string::npos) << logged;

  // Leave the process-wide services in memory for the tests that follow.
  SetCredentials(nullptr);
  Prefs() = Preferences();
  log::ForgetAllSecrets();
  log::Init(log::LogOptions{});
  SetEngineLogSink(nullptr);
}

}  // namespace
}  // namespace lv
