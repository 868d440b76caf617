// The client at rest: once the lobby or a board shows and nothing moves, the frame loop sleeps
// instead of running frames, and nothing is drawn again; the screens it shows meanwhile are
// kept (artefacts/e2e) for people to look at. (The lobby's rewarded-video gift animates while a
// video is on offer, so none is.)
#include <gtest/gtest.h>

#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

Json Frames(Client& c) {
  Json s = c.Run("state");
  return Ok(s) ? s["state"]["frames"] : Json();
}

// Frames run and drawn while the client waits `seconds` with nothing to do.
std::pair<int64_t, int64_t> FramesAtRest(Client& c, double seconds) {
  const Json before = Frames(c);
  if (!Ok(c.Run("wait " + std::to_string(seconds)))) return {-1, -1};
  const Json after = Frames(c);
  if (!before.is_object() || !after.is_object()) return {-1, -1};
  return {after["run"].get<int64_t>() - before["run"].get<int64_t>(),
          after["drawn"].get<int64_t>() - before["drawn"].get<int64_t>()};
}

TEST(IdleE2E, TheLobbyAndABoardAtRestRunAHandfulOfFramesAndDrawNone) {
  DevServer server("--seed 5");
  ASSERT_GT(server.port(), 0);
  // No rewarded video on offer: its gift on the lobby would shake (an animation, not rest).
  server.Admin("ads", {{"mode", "nofill"}});
  const fs::path home = MakeTempDir("idle");
  {
    Client c(server, home);
    ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
    ASSERT_TRUE(Ok(c.Run("tap Panel/ButtonGuest")));
    ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kPlay + " visible 20")));
    // The word list loads while the lobby shows: that is work, not rest.
    for (int i = 0; i < 300; ++i) {
      Json s = c.Run("state");
      if (Ok(s) && s["state"].contains("words") && s["state"]["words"].value("loading", true) == false &&
          s["state"]["words"].value("linesRead", 0) > 0)
        break;
      c.Run("wait 0.1");
    }
    c.Run("wait 1");  // the fades of the lobby end
    // At the display's rate two seconds would be 120 frames; at rest only the door's own
    // commands (the wait and the state around it) run one: a full energy has no countdown, so
    // the top bar's one-second tick does not wake the loop (it did, twice a second: 7 frames).
    auto [run, drawn] = FramesAtRest(c, 2);
    EXPECT_GE(run, 0);
    EXPECT_LE(run, 4) << "frames in the lobby at rest";
    EXPECT_LE(drawn, 3) << "frames drawn in the lobby at rest";
    EXPECT_TRUE(Ok(c.Run("screenshot " + (Artefacts() / "idle_lobby.png").string())));

    ASSERT_TRUE(Ok(c.Run(std::string("tap ") + kPlay)));
    ASSERT_TRUE(Ok(c.Run("waitfor PanelBoard visible 20")));
    ASSERT_TRUE(Ok(c.Run("waitfor RaundIntro/Panel hidden 20")));
    c.Run("wait 1");
    std::tie(run, drawn) = FramesAtRest(c, 2);
    EXPECT_GE(run, 0);
    EXPECT_LE(run, 4) << "frames on the board at rest";
    EXPECT_LE(drawn, 3) << "frames drawn on the board at rest";
    EXPECT_TRUE(Ok(c.Run("screenshot " + (Artefacts() / "idle_board.png").string())));
    EXPECT_TRUE(Ok(c.Run("quit")));
    EXPECT_EQ(c.WaitForExit(10), 0);
  }
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

}  // namespace
}  // namespace lv::test
