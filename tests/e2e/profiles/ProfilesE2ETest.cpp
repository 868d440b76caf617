// Profiles end to end: the real client, headless, against a dev server process: the social
// import, the profiles of others and one's own, report and block, sign-out.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "e2e/E2EClient.h"

namespace lv::test {
namespace {

// Polls the client's state until `ok` holds for it; returns the last state read.
Json WaitForState(Client& c, const std::function<bool(const Json&)>& ok, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Json state;
  while (std::chrono::steady_clock::now() < end) {
    Json answer = c.Run("state");
    if (Ok(answer)) {
      state = answer["state"];
      if (ok(state)) return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  return state;
}

size_t Count(const Json& state, const char* what) {
  const Json* list = state.contains("profile") ? &state["profile"] : nullptr;
  return list && list->contains(what) && (*list)[what].is_array() ? (*list)[what].size() : 0;
}

struct ProfilesE2E : ::testing::Test {
  DevServer server{"--seed 5"};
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
  std::string SignInWithFacebook(Client& c) {
    EXPECT_TRUE(Ok(c.Run("waitfor Panel/ButtonFacebook visible 20")));
    EXPECT_TRUE(Ok(c.Run("tap Panel/ButtonFacebook")));
    EXPECT_TRUE(Ok(c.Run("waitfor Panel/PanelTop visible 20")));
    Json state = WaitForState(
        c, [](const Json& s) { return s.contains("player") && !s["player"].value("pid", "").empty(); });
    return state["player"].value("pid", "");
  }
};

TEST_F(ProfilesE2E, TheServersPushImportsEveryPageOfPhotosAndLikes) {
  // More than one page of each (25 a page), the album on the second page of albums.
  Json albums = Json::array();
  for (int i = 0; i < 27; ++i) albums.push_back("Holiday " + std::to_string(i));
  albums.push_back("Profile Pictures");
  ASSERT_TRUE(server.Admin("social", {{"photos", 30}, {"likes", 40}, {"albums", albums}}).value("ok", false));
  Client c(server, home);
  const std::string pid = SignInWithFacebook(c);
  ASSERT_FALSE(pid.empty());

  ASSERT_TRUE(server.Admin("push", {{"pid", pid}, {"event", "OA_NFU"}}).value("ok", false));
  Json state = WaitForState(
      c, [](const Json& s) { return Count(s, "photos") == 30 && Count(s, "likes") == 40; }, 60);
  EXPECT_EQ(Count(state, "photos"), 30u);
  EXPECT_EQ(Count(state, "likes"), 40u);
  // The widest variant is the photo, the narrowest its thumbnail.
  ASSERT_GT(Count(state, "photos"), 0u);
  EXPECT_NE(state["profile"]["photos"][0]["path"].get<std::string>().find("/960x720.jpg"), std::string::npos);
  EXPECT_NE(state["profile"]["photos"][0]["icon"].get<std::string>().find("/130x98.png"), std::string::npos);
  EXPECT_NE(ReadFile(home / "client.log").find("FACEBOOK FORCED UPDATE IS COMPLETED"), std::string::npos);
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

TEST_F(ProfilesE2E, APushForAGuestImportsNothing) {
  Client c(server, home);
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  ASSERT_TRUE(Ok(c.Run("tap Panel/ButtonGuest")));
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/PanelTop visible 20")));
  Json state = WaitForState(c, [](const Json& s) { return !s["player"].value("pid", "").empty(); });
  const std::string pid = state["player"].value("pid", "");
  ASSERT_TRUE(server.Admin("push", {{"pid", pid}, {"event", "OA_NFU"}}).value("ok", false));
  ASSERT_TRUE(Ok(c.Run("wait 1")));
  EXPECT_NE(ReadFile(home / "client.log").find("no session: the import is not started"), std::string::npos);
  EXPECT_EQ(ReadFile(home / "client.log").find("FACEBOOK FORCED UPDATE IS COMPLETED"), std::string::npos);
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

}  // namespace
}  // namespace lv::test
