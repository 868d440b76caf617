#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/services/CredentialStore.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "support/TempDir.h"

namespace lv {
namespace {
namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::string Slurp(const fs::path& p) { return files::ReadFile(p).value_or(""); }

class PreferencesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    log::ForgetAllSecrets();
    log::Init(log::LogOptions{});
  }
  fs::path File() const { return dir_ / "config" / "preferences.json"; }
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_ / "config"))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
  }
  test::TempDir dir_;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
  {
    Preferences p(File());
    p.SetString("lang", "tr");
    p.SetInt("soundOn", 0);
    p.SetInt("FacebookLogin", 1);
    p.SetFloat("volume", 0.25f);
    p.SetString("bio", "Merhaba dünya \"quoted\"");
    p.SetString("gone", "x");
    p.DeleteKey("gone");
    ASSERT_TRUE(p.Save());
  }
  Preferences p(File());
  EXPECT_EQ(p.GetString("lang"), "tr");
  EXPECT_EQ(p.GetInt("soundOn", 1), 0);
  EXPECT_EQ(p.GetInt("FacebookLogin"), 1);
  EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.25f);
  EXPECT_EQ(p.GetString("bio"), "Merhaba dünya \"quoted\"");
  EXPECT_FALSE(p.HasKey("gone"));
  EXPECT_FALSE(p.HasKey("never"));
  EXPECT_EQ(p.GetInt("never", 7), 7);
  // Nothing but the file itself is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "config"), fs::directory_iterator{}), 1);
}

TEST_F(PreferencesTest, UnsavedChangesAreNotWritten) {
  Preferences p(File());
  p.SetString("lang", "en");
  Preferences again(File());
  EXPECT_FALSE(again.HasKey("lang"));
}

TEST_F(PreferencesTest, EmptyTextIsAPresentValueAndTypesDoNotMix) {
  Preferences p(File());
  p.SetString("lang", "");
  p.SetInt("n", 3);
  EXPECT_TRUE(p.HasKey("lang"));
  EXPECT_EQ(p.GetString("lang", "en"), "");
  EXPECT_EQ(p.GetString("n", "dflt"), "dflt");
  EXPECT_FLOAT_EQ(p.GetFloat("n", 1.5f), 1.5f);
  EXPECT_EQ(p.GetInt("lang", 9), 9);
}

TEST_F(PreferencesTest, CorruptFilesAreSetAsideAndTheClientStartsEmpty) {
  const std::string cases[] = {
      "{\"lang\": \"tr\"",              // cut off mid-write
      "[1, 2, 3]",                      // not an object
      "",                               // empty
      std::string("\x00\xff\xfe{", 4),  // binary junk
      "{\"lang\": \"tr\"} trailing",
  };
  for (const auto& content : cases) {
    test::TempDir dir;
    const fs::path file = dir / "preferences.json";
    { std::ofstream(file, std::ios::binary) << content; }
    Preferences p;
    EXPECT_FALSE(p.Open(file)) << content;
    EXPECT_FALSE(p.HasKey("lang"));
    EXPECT_FALSE(fs::exists(file));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) {
        ++aside;
        EXPECT_EQ(Slurp(e.path()), content);  // kept for inspection, byte for byte
      }
    }
    EXPECT_EQ(aside, 1);
    p.SetString("lang", "en");
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Preferences(file).GetString("lang"), "en");
  }
}

// A stored file that never ends (a link to /dev/zero), one that would wait for a writer (a
// pipe), a folder and an oversized file are refused at once: the client starts without them.
TEST_F(PreferencesTest, FilesThatAreNoRegularFileOrTooLargeAreRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }},
      {"oversized",
       [](const fs::path& f) {
         std::ofstream out(f, std::ios::binary);
         out << "{\"lang\":\"" << std::string(files::kReadLimit, 'x') << "\"}";
       }},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path file = dir / "preferences.json";
    c.make(file);
    std::string error;
    EXPECT_FALSE(files::ReadFile(file, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    Preferences p;
    EXPECT_FALSE(p.Open(file)) << c.name;
    EXPECT_FALSE(p.HasKey("lang")) << c.name;
    p.SetString("lang", "en");
    EXPECT_TRUE(p.Save()) << c.name;
    EXPECT_EQ(Preferences(file).GetString("lang"), "en") << c.name;
  }
  EXPECT_EQ(files::ReadFile("/dev/null").value_or("not read"), "not read");
}

TEST_F(PreferencesTest, AFailedSaveReportsAndKeepsTheValues) {
  files::WriteFileAtomically(dir_ / "blocker", "a file where the folder should be");
  Preferences p(dir_ / "blocker" / "preferences.json");
  p.SetString("lang", "tr");
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(p.GetString("lang"), "tr");
}

TEST_F(PreferencesTest, ValuesOfUnknownKindsAreDroppedNotFatal) {
  fs::create_directories(dir_ / "config");
  { std::ofstream(File()) << R"({"lang":"tr","weird":[1],"obj":{"a":1},"flag":true,"n":5})"; }
  Preferences p(File());
  EXPECT_EQ(p.GetString("lang"), "tr");
  EXPECT_EQ(p.GetInt("n"), 5);
  EXPECT_FALSE(p.HasKey("weird"));
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(PreferencesTest, TheTokenGoesToProtectedStorageNeverToThePreferencesOrTheLog) {
  const std::string token = "EAAG-very-secret-token-0123456789";
  const fs::path logFile = dir_ / "client.log";
  log::Init(log::LogOptions{true, logFile.string(), "debug"});
  auto store = MakeFileCredentialStore(dir_ / "data" / "credentials");
  {
    Preferences p(File(), store.get());
    p.SetString(kAccessTokenKey, token);
    p.SetString("FacebookUserId", "1234");
    ASSERT_TRUE(p.Save());
    log::Info("LG_LV {{\"facebook\":\"1234\",\"access_token\":\"{}\"}}", p.GetString(kAccessTokenKey));
    log::Info("token is {}", token);
  }
  log::Flush();
  EXPECT_EQ(Slurp(File()).find(token), std::string::npos);
  EXPECT_EQ(Slurp(File()).find(kAccessTokenKey), std::string::npos);
  EXPECT_NE(Slurp(File()).find("FacebookUserId"), std::string::npos);
  EXPECT_EQ(Slurp(logFile).find(token), std::string::npos);
  EXPECT_NE(Slurp(logFile).find("token is ***"), std::string::npos);

  // The private file and its folder are closed to others.
  EXPECT_EQ(ModeOf(dir_ / "data" / "credentials"), 0700u);
  EXPECT_EQ(ModeOf(dir_ / "data" / "credentials" / kAccessTokenKey), 0600u);

  // After a restart the token is read back through the same key.
  Preferences p(File(), store.get());
  EXPECT_EQ(p.GetString(kAccessTokenKey), token);
  EXPECT_TRUE(p.HasKey(kAccessTokenKey));
  p.SetString(kAccessTokenKey, "");  // sign-out
  EXPECT_EQ(Preferences(File(), store.get()).GetString(kAccessTokenKey, "dflt"), "");
  p.DeleteKey(kAccessTokenKey);
  EXPECT_FALSE(p.HasKey(kAccessTokenKey));
}

TEST_F(PreferencesTest, ATokenFoundInAnOldPreferencesFileIsMovedOut) {
  fs::create_directories(dir_ / "config");
  { std::ofstream(File()) << R"({"lang":"en","AccessTokenString":"legacy-token-in-clear"})"; }
  auto store = MakeMemoryCredentialStore();
  Preferences p(File(), store.get());
  EXPECT_EQ(p.GetString(kAccessTokenKey), "legacy-token-in-clear");
  EXPECT_EQ(Slurp(File()).find("legacy-token-in-clear"), std::string::npos);
  EXPECT_EQ(p.GetString("lang"), "en");
}

TEST_F(PreferencesTest, WithoutACredentialStoreTheTokenStaysInMemory) {
  {
    Preferences p(File());
    p.SetString(kAccessTokenKey, "memory-only-token");
    EXPECT_EQ(p.GetString(kAccessTokenKey), "memory-only-token");
    ASSERT_TRUE(p.Save());
  }
  EXPECT_EQ(Slurp(File()).find("memory-only-token"), std::string::npos);
  EXPECT_FALSE(Preferences(File()).HasKey(kAccessTokenKey));
}

TEST_F(PreferencesTest, CredentialFolderWithWidePermissionsIsNarrowed) {
  const fs::path folder = dir_ / "creds";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  auto store = MakeFileCredentialStore(folder);
  EXPECT_TRUE(store->Set("AccessTokenString", "t0k3n-value"));
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(store->Get("AccessTokenString"), "t0k3n-value");
  EXPECT_FALSE(store->Set("../escape", "x"));  // names never leave the folder
  EXPECT_FALSE(fs::exists(dir_ / "escape"));
}

TEST_F(PreferencesTest, SecretServiceIsSkippedQuicklyWithoutADbusSession) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string keep = saved ? saved : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(MakeSecretServiceStore(), nullptr);
  auto store = OpenCredentialStore(dir_ / "data");
  EXPECT_EQ(store->Kind(), "file");
  if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

}  // namespace
}  // namespace lv
