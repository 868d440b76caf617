// A window whose drawable has more pixels than the window has points, as on a phone of density
// 2: the real client in the sdl backend, in a Wayland compositor (weston, drawing into an Xvfb
// display, its output scaled by 2), beside the same client headless at the drawable's size.
// The window of 270 x 480 points is drawn at 540 x 960 pixels: the canvas takes its scale
// from the renderer's pixels, so every text is laid out and fitted at the size it is drawn,
// the same as at 540 x 960 headless. Screenshots in artefacts/screens/high_density/.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "e2e/E2EClient.h"
#include "e2e/E2ESteps.h"
#include "support/Compositor.h"

namespace lv::test {
namespace {

constexpr const char* kGuest = "Panel/ButtonGuest";

// Width and height of a PNG file (its header), or 0 x 0.
std::pair<int, int> PngSize(const fs::path& file) {
  const std::string png = ReadFile(file);
  if (png.size() < 24) return {0, 0};
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {be32(16), be32(20)};
}

// Every text on display in a tree: path -> the node.
void Texts(const Json& node, std::map<std::string, Json>* out) {
  if (node.contains("fits") && node.value("shown", false)) (*out)[node.value("path", "")] = node;
  if (node.contains("children"))
    for (const Json& c : node["children"]) Texts(c, out);
}

std::map<std::string, Json> TextsOf(Client& c) {
  std::map<std::string, Json> texts;
  for (const char* root : {"", "DontDestroyOnLoad"}) {
    Json t = c.Run(std::string("tree ") + root);
    if (Ok(t)) Texts(t["tree"], &texts);
  }
  return texts;
}

class HighDensityE2E : public E2EWithServer {
 protected:
  HighDensityE2E() : E2EWithServer("--seed 5") {}
  fs::path Home(const std::string& name) {
    fs::create_directories(home / name);
    return home / name;
  }
};

TEST_F(HighDensityE2E, AWindowDrawnAtTwiceItsPointsFitsEveryTextAtTheSizeItIsDrawn) {
  if (!OnPath("weston") || !OnPath("Xvfb")) GTEST_SKIP() << "weston or Xvfb is not installed (scripts/setup)";
  Compositor compositor(2);
  ASSERT_TRUE(compositor.ready()) << compositor.log();
  const fs::path shots = fs::path(LETTROVEX_BINARY_DIR) / "artefacts" / "screens" / "high_density";
  fs::create_directories(shots);

  Client dense(server, Home("dense"), compositor.clientEnv(),
               {"--backend", "sdl", "--window-size", "270x480"});
  Client plain(server, Home("plain"), {}, {"--window-size", "540x960"});
  for (Client* c : {&dense, &plain}) {
    ASSERT_TRUE(Ok(c->Run(std::string("waitfor ") + kGuest + " visible 30", 40)));
    ASSERT_TRUE(TapWhenReady(*c, kGuest));
    ASSERT_TRUE(Ok(c->Run(std::string("waitfor ") + kPlay + " visible 30", 40)));
    ASSERT_TRUE(Ok(c->Run("waitfor PopupLoading/Panel hidden 60", 70)));
    c->Run("wait 1.5");
  }
  const fs::path shot = shots / "lobby_270x480_points.png";
  ASSERT_TRUE(Ok(dense.Run("screenshot " + shot.string())));
  ASSERT_TRUE(Ok(plain.Run("screenshot " + (shots / "lobby_540x960_headless.png").string())));
  EXPECT_EQ(PngSize(shot), (std::pair<int, int>{540, 960})) << "the drawable has twice the window's points";

  // The same texts in the same pixels as at 540 x 960 headless, each inside its rect.
  const auto dense_texts = TextsOf(dense), plain_texts = TextsOf(plain);
  ASSERT_GE(plain_texts.size(), 10u);
  int compared = 0;
  for (const auto& [path, node] : plain_texts) {
    if (path.find("PanelHotPlayers/Row") != std::string::npos) continue;  // the row's bots differ per player
    auto it = dense_texts.find(path);
    if (it == dense_texts.end()) continue;
    const Json& d = it->second;
    if (d.value("text", "") != node.value("text", "")) continue;  // the player's own name and values
    ++compared;
    EXPECT_TRUE(d.value("fits", false)) << path << " \"" << d.value("text", "") << "\" " << d["rect"].dump();
    EXPECT_EQ(d.value("pixelSize", 0), node.value("pixelSize", -1)) << path;
    EXPECT_EQ(d["rect"], node["rect"]) << path;
  }
  EXPECT_GE(compared, 10) << "texts of both lobbies compared";
  // Drawn at the window's points, the play button's text would be about half as many pixels.
  const Json play = dense.Run(std::string("tree ") + kPlay + "/Text");
  ASSERT_TRUE(Ok(play));
  EXPECT_GE(play["tree"].value("pixelSize", 0), 20) << play.dump();
  EXPECT_TRUE(Ok(dense.Run("quit")));
  EXPECT_TRUE(Ok(plain.Run("quit")));
}

}  // namespace
}  // namespace lv::test
