// The board drawn for real (offscreen backend, the client's art), kept as a picture under the
// build folder for a look by eye.
#include <filesystem>

#include "scene/match/BoardFixture.h"

namespace lv::test {
namespace {

// Switches the board fixture to real drawing, lays out an 11 by 11 board with one tile placed and
// another selected, and writes the frame to a PNG. The test itself only checks that the capture
// succeeds and that the file has a plausible size; the look of the picture is left to the eye.
class BoardScreenshotTest : public BoardSceneTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so the flag is already in place when the fixture initialises.
    drawing = true;
    BoardSceneTest::SetUp();
  }
};

TEST_F(BoardScreenshotTest, DrawsABoardWithAMoveInProgress) {
  BoardSpec spec;
  spec.size = 11;
  spec.type = 2;
  spec.words = {{2, 5, "CAT", false}, {4, 6, "ONE", true}};
  // These letters retrace ONE, laid downwards from (4, 6): x stays 4 while y runs 6, 7, 8.
  spec.lastmove = Json{{"letterlist", Json::array({{{"x", 4}, {"y", 6}, {"p", 0}, {"L", "O"}},
                                                   {{"x", 4}, {"y", 7}, {"p", 1}, {"L", "N"}},
                                                   {{"x", 4}, {"y", 8}, {"p", 2}, {"L", "E"}}})},
                       {"pn", "Ece"},
                       {"pid", "them-2"},
                       {"fbid", ""},
                       {"point", 14},
                       {"level", 3},
                       {"bio", ""},
                       {"wdefs", Json::array()}};
  auto side = [](const std::string& pid, const std::string& name, int point) {
    return Json{{"pid", pid}, {"fbid", ""}, {"bio", ""}, {"pn", name}, {"level", 4}, {"point", point}};
  };
  spec.duel = Json{{"inviter", side("them-2", "Ece", 40)}, {"guest", side("me-1", "Deniz", 55)}};
  Open(spec);
  TapPlace(0, 5, 5);  // S: CATS
  TapOn(Tile(3));     // E selected on the rack
  engine->advanceFor(0.5, 1.0 / 30);
  const std::filesystem::path dir = std::filesystem::path(LETTROVEX_BINARY_DIR) / "artefacts" / "board";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "board_scene.png").string();
  std::string error;
  ASSERT_TRUE(engine->screenshot(file, &error)) << error;
  // A capture can report success and still leave a nearly empty file, so the size serves as a
  // rough second check.
  EXPECT_GT(std::filesystem::file_size(file), 10000u);
}

}  // namespace
}  // namespace lv::test
