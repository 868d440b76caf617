// The real client binary, headless, driven through its automation door against a dev server
// process: guest sign-in, a Facebook sign-in remembered across runs, the back key, and a log
// that never holds the token.
#include <gtest/gtest.h>

#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

struct LoginE2E : E2EWithServer {
  LoginE2E() : E2EWithServer("--seed 11") {}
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
