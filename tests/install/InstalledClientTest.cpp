// An installed copy of the client, run by tests/install/check_installed with the build folder
// moved away: started from a folder of its own, it finds its texts, word lists and fonts in the
// installation, reaches the Login scene and plays a turn against the dev server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/game/E2EPlayer.h"

namespace lv::test {
namespace {

TEST(InstalledClient, StartedElsewhereItReachesTheLoginSceneAndPlaysATurn) {
  const char* exe = std::getenv("LETTROVEX_INSTALLED_CLIENT");
  const char* resources = std::getenv("LETTROVEX_INSTALLED_RESOURCES");
  const char* start = std::getenv("LETTROVEX_START_FOLDER");
  ASSERT_TRUE(exe && resources && start) << "run by tests/install/check_installed";
  ASSERT_FALSE(fs::exists(LETTROVEX_BINARY_DIR)) << "the build folder is still in place";
  ProgramUnderTest() = {exe, start};

  DevServer server("--seed 21");
  ASSERT_GT(server.port(), 0);
  Player p(server, "installed", "en");
  ASSERT_TRUE(Ok(p.client().Run("waitfor Panel/ButtonGuest visible 30")));
  EXPECT_EQ(p.client().Run("scene")["scene"], "Login");
  EXPECT_EQ(TextOf(p.client(), "Panel/ButtonGuest/Text"), "PLAY AS GUEST");
  p.client().Run("screenshot " + (Artefacts() / "installed_login.png").string());

  ASSERT_TRUE(p.SignInAsGuest());
  ASSERT_TRUE(p.Play());
  Json board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object()) << "no board laid out";
  auto result = p.Move(board, "installed");
  ASSERT_TRUE(result);
  EXPECT_GT(result->preview, 0);
  EXPECT_EQ(result->preview, ServerPoints(server, result->boardId));

  // What it read came from the installation.
  const std::string log = ReadFile(p.home() / "client.log");
  EXPECT_NE(log.find(std::string("resources ") + resources), std::string::npos) << log.substr(0, 2000);
}

}  // namespace
}  // namespace lv::test
