// Web addresses reach the browser command as one argument, never through a shell; other
// schemes and runs without a browser are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/services/Browser.h"
#include "support/TempDir.h"

namespace lv::test {
namespace {

struct BrowserEnv {
  explicit BrowserEnv(const std::string& value) { setenv("LETTROVEX_BROWSER", value.c_str(), 1); }
  ~BrowserEnv() { unsetenv("LETTROVEX_BROWSER"); }
};

std::string WaitForFile(const std::filesystem::path& p) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!ss.str().empty()) return ss.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

TEST(BrowserTest, TheAddressIsOneArgumentOfTheCommand) {
  TempDir dir;
  const auto script = dir.path() / "browser.sh";
  const auto seen = dir.path() / "seen.txt";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
  }
  chmod(script.c_str(), 0700);
  BrowserEnv env(script.string());
  const std::string url = "http://127.0.0.1:5170/page/x?a=1&b=$(touch pwned);echo hi";
  ASSERT_TRUE(browser::OpenWebAddress(url));
  EXPECT_EQ(WaitForFile(seen), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

// Without a browser command the address goes to the system's opener of links (xdg-open here),
// still as one argument.
TEST(BrowserTest, WithoutACommandTheSystemsOpenerGetsTheAddress) {
  TempDir dir;
  const auto seen = dir.path() / "seen.txt";
  {
    std::ofstream out(dir.path() / "xdg-open");
    out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
  }
  chmod((dir.path() / "xdg-open").c_str(), 0700);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);
  unsetenv("LETTROVEX_BROWSER");
  const std::string url = "https://example.org/a?b=1&c='$(id)'";
  const bool opened = browser::OpenWebAddress(url);
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(opened);
  EXPECT_EQ(WaitForFile(seen), "1|" + url);
}

TEST(BrowserTest, OnlyWebAddressesAndOnlyWithABrowser) {
  for (const char* url :
       {"market://details?id=x", "fb://page/123", "file:///etc/passwd", "http://", "javascript:1", ""}) {
    EXPECT_FALSE(browser::IsWebAddress(url)) << url;
    EXPECT_FALSE(browser::OpenWebAddress(url)) << url;
  }
  EXPECT_TRUE(browser::IsWebAddress("https://example.org/"));
  BrowserEnv none("none");
  EXPECT_FALSE(browser::OpenWebAddress("https://example.org/"));
  BrowserEnv missing("/nonexistent/browser-command");
  EXPECT_FALSE(browser::OpenWebAddress("https://example.org/"));
}

}  // namespace
}  // namespace lv::test
