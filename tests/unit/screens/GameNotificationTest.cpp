// The in-game banner: its icons, its slide, replacement by a newer banner, the tap that sends it
// back, and its life across scenes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "../core/CoreFixture.h"
#include "core/LVColor.h"
#include "platform/engine/Element.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerGameNotification.h"
#include "screens/PlayerPhoto.h"

namespace lv {
namespace {

using Type = PanelHandlerGameNotification::Type;
// The step in seconds that Run() feeds the engine. Several tests run 0.05 past a whole second
// (1.05 s is 21 frames), so a slide due to end on that second has one spare frame to land on its
// end position.
constexpr double kFrame = 0.05;

// Stand-ins for the drawn art, so that an image tells which sprite it was given.
void AddPlaceholderSprites() {
  for (const char* name : {"icon_duel", "icon_friendship", "white", "icon_reward", "icon_warning",
                           "icon_other", "avatar_0", "avatar_1", "avatar_2", "avatar_3", "avatar_4",
                           "avatar_5", "avatar_6", "avatar_7", "avatar_8", "avatar_9"}) {
    // The library is one instance for the whole process and this fixture never empties it, so
    // names left by an earlier test are skipped instead of added again.
    if (SpriteLibrary::Instance().Has(name)) continue;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SpriteLibrary::Instance().Add(std::make_shared<Sprite>(name, s));
  }
}
std::string SpriteOf(const Image* image) { return image->sprite ? image->sprite->name() : "<none>"; }

class GameNotificationTest : public test::CoreEngineTest {
 protected:
  void SetUp() override {
    test::CoreEngineTest::SetUp();
    AddPlaceholderSprites();
    Load("First", [](Element& root) { BuildGameNotification(root); });
    engine->advance(kFrame);
    banner = PanelHandlerGameNotification::Instance();
    ASSERT_NE(banner, nullptr);
  }
  void Run(double seconds) { engine->advanceFor(seconds, kFrame); }
  // The three heights come from the live panel and its two marker elements, so the tests compare
  // positions without repeating layout numbers.
  float Y() const { return banner->panelBase->rt.anchoredPosition.y; }
  float Shown() const { return banner->panelEndPosition->rt.anchoredPosition.y; }
  float Resting() const { return banner->panelStartPosition->rt.anchoredPosition.y; }

  PanelHandlerGameNotification* banner = nullptr;
};

TEST_F(GameNotificationTest, EachKindHasItsIconAndTint) {
  const Color main = LVColor::defaultTheme.Main().ToColor();
  const Color white = LVColor::White.ToColor();
  const Color marked{0.1f, 0.2f, 0.3f, 1};
  struct Case {
    int32_t value;
    const char* sprite;
    Color tint;
  } cases[] = {
      {0, "icon_duel", main},    {1, "icon_friendship", main}, {2, "white", marked},
      {3, "icon_reward", white}, {4, "icon_warning", white},   {5, "icon_other", white},
      {9, "white", marked},  // outside the table: a message's
      {-1, "white", marked},
  };
  for (const Case& c : cases) {
    // The tint is set to a colour no icon uses before each call. A case that expects `marked`
    // therefore proves that the call left the tint alone, as for values 2, 9 and -1.
    banner->imageNotification->color = marked;
    banner->ShowNotification(PanelHandlerGameNotification::TypeFrom(c.value), "T", "D");
    EXPECT_EQ(SpriteOf(banner->imageNotification), c.sprite) << c.value;
    EXPECT_EQ(banner->imageNotification->color, c.tint) << c.value;
  }
  EXPECT_EQ(banner->textTitle->text, "T");
  EXPECT_EQ(banner->textDescription->text, "D");
}

TEST_F(GameNotificationTest, SlidesInStaysFourSecondsAndSlidesBack) {
  EXPECT_FLOAT_EQ(Y(), Resting());
  banner->ShowNotification(Type::DuelInvite, "Duel", "Ada wants to play");
  // The times add up to one second in, four seconds shown and one second back: in place at 1.05 s,
  // still there at 4.95 s, home at 6.05 s.
  Run(1.05);
  EXPECT_FLOAT_EQ(Y(), Shown());
  Run(3.9);  // 4.95 s
  EXPECT_FLOAT_EQ(Y(), Shown());
  EXPECT_TRUE(banner->isShowing());
  Run(1.1);  // 6.05 s
  EXPECT_FLOAT_EQ(Y(), Resting());
  EXPECT_FALSE(banner->isShowing());
}

TEST_F(GameNotificationTest, ANewBannerReplacesTheOneShownAndGetsItsOwnFourSeconds) {
  banner->ShowNotification(Type::DuelInvite, "First", "one");
  Run(3);
  banner->ShowNotification(Type::FriendshipInvite, "Second", "two");
  EXPECT_EQ(banner->textTitle->text, "Second");
  EXPECT_EQ(SpriteOf(banner->imageNotification), "icon_friendship");
  // The second banner started at 3 s, so at 7 s it is four seconds old and its own return starts
  // only at 8 s. The last check, at 9.1 s, falls just after that return ends.
  Run(4);  // 7 s: the first banner's return would have pulled it back at 6 s
  EXPECT_FLOAT_EQ(Y(), Shown());
  Run(2.1);
  EXPECT_FLOAT_EQ(Y(), Resting());
}

TEST_F(GameNotificationTest, ATapSendsItBackForGood) {
  banner->ShowNotification(Type::Warning, "Careful", "text");
  // Half a second is the middle of the slide in, so the tap must turn a moving panel around. The
  // later six seconds outlast the whole run of the original banner, whose remaining steps must not
  // move the panel again.
  Run(0.5);
  EXPECT_TRUE(banner->isShowing());
  banner->CloseNotification();
  Run(1.05);
  EXPECT_FLOAT_EQ(Y(), Resting());
  Run(6);
  EXPECT_FLOAT_EQ(Y(), Resting()) << "it does not come back by itself";
}

TEST_F(GameNotificationTest, AChatMessageShowsTheSendersPhotoAndALongTextShortened) {
  banner->imageNotification->color = Color{0.5f, 0.5f, 0.5f, 1};
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "ğ";
  banner->ShowNotification("fb-1", "p-42", "Ayşe", longText);
  EXPECT_EQ(SpriteOf(banner->imageNotification), photo::AvatarFor("p-42"));
  EXPECT_EQ(banner->imageNotification->color, LVColor::White.ToColor());
  const std::string shown = banner->textDescription->text;
  // Each "ğ" takes two bytes in UTF-8, so the limit counts characters, not bytes: the kept part is
  // twice the limit in bytes, followed by the ellipsis. A cut by bytes would keep half as many
  // letters.
  EXPECT_EQ(shown, longText.substr(0, 2 * PanelHandlerGameNotification::kDescriptionLimit) + "\u2026");

  Image* seen = nullptr;
  // This loader only records its target and refers to a local variable, so it is removed again
  // before the test ends.
  photo::SetLoader([&](Image* target, const std::string&, const std::string&) { seen = target; });
  banner->ShowNotification("fb-1", "p-43", "Ayşe", "hi");
  photo::SetLoader({});
  EXPECT_EQ(seen, banner->imageNotification) << "the picture service takes over when installed";
}

TEST_F(GameNotificationTest, LivesAcrossScenesAboveThem) {
  banner->ShowNotification(Type::Other, "Server", "news");
  // The scene changes before the slide has had a single frame, so the movement checked below
  // happens entirely after the change.
  Load("Second", [](Element& root) { root.AddChild("Screen")->stretch(); });
  engine->advance(kFrame);
  EXPECT_EQ(PanelHandlerGameNotification::Instance(), banner);
  EXPECT_TRUE(banner->element()->isChildOf(SceneManager::persistentRoot()));
  Run(1.05);
  EXPECT_FLOAT_EQ(Y(), Shown()) << "the slide goes on in the new scene";
}

}  // namespace
}  // namespace lv
