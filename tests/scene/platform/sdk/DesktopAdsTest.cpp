// The advertising layer's desktop provider against the dev server's advertising endpoint: fills,
// the clip shown full-screen, the three results and what the endpoint records of each view.
// The clip plays on the stepped clock; the server's clock is moved on by as much, so that it
// sees the clip watched for its length.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "core/Singleton.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/sdk/Advertising.h"
#include "platform/sdk/DesktopAds.h"
#include "platform/services/Http.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/DevServer.h"
#include "support/ServerEngine.h"

namespace lv::test {
namespace {

constexpr const char* kPlacement = "rewardedVideo";

struct DesktopAdsTest : ServerEngineTest {
  // Empty until the show's callback runs, so it doubles as the signal that a show is over. A test
  // that shows more than once has to reset it in between.
  std::optional<AdShowOutcome> outcome;

  void SetUp() override {
    StartServerAndEngine("--seed 3");
    // A failed ASSERT inside the helper only returns from the helper, so without this check SetUp
    // would go on to use a server that may not be there.
    if (HasFatalFailure()) return;
    MainThreadQueue::instance();
    DesktopAdsProvider::Options options;
    options.adsUrl = server->http() + "/ads/";
    options.retrySeconds = 0.2;
    Advertisement::SetProvider(std::make_unique<DesktopAdsProvider>(options));
  }
  void TearDown() override {
    Advertisement::Shutdown();
    StopEngineAndServer();
  }

  bool Ready() {
    return PumpUntil([] { return Advertisement::IsReady(kPlacement); });
  }
  // Shows the video and waits until it plays (or the show ended).
  RewardedClipPlayer* ShowAndWaitForPlay() {
    Advertisement::Show(kPlacement, {"player-1"}, [this](const AdShowOutcome& o) { outcome = o; });
    RewardedClipPlayer* player = nullptr;
    // The player is looked up afresh on each pass, as its element may not exist yet right after
    // Show. An outcome ends the wait too, so a clip that fails does not hold the test until the
    // time limit.
    PumpUntil([&] {
      Element* e = SceneManager::persistentRoot()->find("RewardedVideo");
      player = e ? e->get<RewardedClipPlayer>() : nullptr;
      return outcome.has_value() || (player && player->state() == RewardedClipPlayer::State::Playing);
    });
    return outcome ? nullptr : player;
  }
  nlohmann::json View(const std::string& id) {
    const nlohmann::json all = server->AdminGet("ads");
    for (const auto& v : all["views"])
      if (v["id"] == id) return v;
    return nullptr;
  }
  bool Finished() {
    return PumpUntil([this] { return outcome.has_value(); });
  }
};

TEST_F(DesktopAdsTest, AVideoWatchedToTheEndIsFinishedAndTheNetworkKnowsIt) {
  EXPECT_FALSE(Advertisement::IsReady(kPlacement)) << "not before the game id is given";
  Advertisement::Initialize("1000001");
  ASSERT_TRUE(Ready());
  RewardedClipPlayer* player = ShowAndWaitForPlay();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(Advertisement::isShowing());
  EXPECT_FALSE(Advertisement::IsReady(kPlacement)) << "one video at a time";
  ASSERT_NE(player->clip->sprite, nullptr);
  EXPECT_EQ(player->clip->sprite->pixelWidth(), 200);
  // The clip lasts 5 seconds: after 2.5 of them 2.5 remain, which the countdown shows as 3, with
  // the bar at 2.5 / 5 = 0.5.
  EXPECT_EQ(player->countdown->text, "5");
  const SpritePtr first = player->clip->sprite;
  engine->advanceFor(2.5, 0.1);
  EXPECT_NE(player->clip->sprite, first) << "the frames move on";
  EXPECT_EQ(player->countdown->text, "3");
  EXPECT_NEAR(player->progress->fillAmount, 0.5f, 0.05f);
  // 2.5 + 2.6 = 5.1 seconds, one step past the end, so that rounding in the 0.1 steps cannot leave
  // the clip just short.
  engine->advanceFor(2.6, 0.1);
  EXPECT_EQ(player->state(), RewardedClipPlayer::State::Ended);
  // More than the clip's 5 seconds, and ahead of the close, so that enough server time has passed
  // when the view is reported as finished.
  server->Admin("clock", {{"advance", 6}});
  ASSERT_TRUE(Tap(*engine, *SceneManager::persistentRoot()->find("RewardedVideo/ButtonClose")));
  ASSERT_TRUE(Finished());
  EXPECT_EQ(outcome->result, ShowResult::Finished);
  nlohmann::json view = View(outcome->viewId);
  ASSERT_TRUE(view.is_object()) << outcome->viewId;
  EXPECT_EQ(view["user"], "player-1");
  EXPECT_TRUE(view["finished"].is_number());
  EXPECT_TRUE(PumpUntil([] { return SceneManager::persistentRoot()->find("RewardedVideo") == nullptr; }));
  EXPECT_TRUE(Ready()) << "the next video is loaded";
}

TEST_F(DesktopAdsTest, ClosingBeforeTheEndOrWithTheBackKeyIsASkip) {
  Advertisement::Initialize("1000001");
  for (const bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "close button");
    // Without this the second pass would find the first one's outcome and take its own show for
    // ended before it began.
    outcome.reset();
    ASSERT_TRUE(Ready());
    RewardedClipPlayer* player = ShowAndWaitForPlay();
    ASSERT_NE(player, nullptr);
    engine->advanceFor(2, 0.1);
    if (backKey) {
      PressKey(*engine, Key::Escape);
    } else {
      ASSERT_TRUE(Tap(*engine, *SceneManager::persistentRoot()->find("RewardedVideo/ButtonClose")));
    }
    ASSERT_TRUE(Finished());
    EXPECT_EQ(outcome->result, ShowResult::Skipped);
    nlohmann::json view = View(outcome->viewId);
    EXPECT_TRUE(view["finished"].is_null());
    // The record is fetched again on each pass, because the outcome can reach the test before the
    // server has noted the close.
    EXPECT_TRUE(PumpUntil([&] { return View(outcome->viewId)["closed"] == true; }));
  }
}

TEST_F(DesktopAdsTest, AClipThatCannotBeFetchedFailsAndNoFillIsNotReady) {
  // No fill first: the provider loads the next fill as soon as a show ends, so after a show a
  // fill may already be on hand whatever the network offers from then on.
  Advertisement::Initialize("1000001");
  server->Admin("ads", {{"mode", "nofill"}});
  engine->advanceFor(1, 0.1);
  // Running out of time is the pass here, so the limit is cut to one second, which is still five
  // times the retry delay.
  EXPECT_FALSE(PumpUntil([] { return Advertisement::IsReady(kPlacement); }, 1));

  server->Admin("ads", {{"mode", "broken"}});
  ASSERT_TRUE(Ready()) << "tried again, and the fill itself comes";
  EXPECT_EQ(ShowAndWaitForPlay(), nullptr);
  // Tells a show that failed from a player that never appeared, since both make ShowAndWaitForPlay
  // return null.
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->result, ShowResult::Failed);
  EXPECT_TRUE(PumpUntil([] { return SceneManager::persistentRoot()->find("RewardedVideo") == nullptr; }));
  EXPECT_FALSE(Advertisement::isShowing());
}

// The clip is fetched and decoded while the video waits to be asked for: once ready, a show
// plays even when the clip could no longer be had, and a clip that could not be prepared is
// fetched again when shown.
TEST_F(DesktopAdsTest, AReadyVideoHasItsClipAlreadyAndPlaysAtOnce) {
  Advertisement::Initialize("1000001");
  ASSERT_TRUE(Ready());
  server->Admin("ads", {{"mode", "broken"}});  // the clip is no longer served
  RewardedClipPlayer* player = ShowAndWaitForPlay();
  ASSERT_NE(player, nullptr) << (outcome ? "the show failed: the clip was fetched only now" : "");
  EXPECT_EQ(player->state(), RewardedClipPlayer::State::Playing);
  PressKey(*engine, Key::Escape);
  ASSERT_TRUE(Finished());

  // Prepared while broken: ready all the same, and shown once the clip is served again.
  outcome.reset();
  ASSERT_TRUE(Ready());
  server->Admin("ads", {{"mode", "ok"}});
  ASSERT_NE(ShowAndWaitForPlay(), nullptr);
}

TEST_F(DesktopAdsTest, ShowingWithNoVideoReadyFailsInALaterFrame) {
  Advertisement::Show(kPlacement, {}, [this](const AdShowOutcome& o) { outcome = o; });
  // No frame has run since Show, so this fails if the callback is ever called from inside Show
  // itself.
  EXPECT_FALSE(outcome.has_value());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(outcome->result, ShowResult::Failed);
  EXPECT_TRUE(outcome->viewId.empty());
}

// A sheet of `columns` x `rows` cells of w x h, cell i filled with the grey value 10 * i.
std::string Sheet(int w, int h, int columns, int rows) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * columns, h * rows, 32, SDL_PIXELFORMAT_RGBA32);
  for (int i = 0; i < columns * rows; ++i) {
    // Cells run left to right, then down: with 3 columns of 8 x 6 cells, cell 4 starts at x = 8, y
    // = 6.
    SDL_Rect r{(i % columns) * w, (i / columns) * h, w, h};
    const auto v = static_cast<Uint8>(10 * i);
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, v, v, v, 255));
  }
  std::string out(1 << 20, '\0');
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The memory stream cannot grow its buffer, hence the 1 MiB set aside above. The 0 keeps the
  // stream open, as its position is read next to trim the buffer to the PNG's size.
  IMG_SavePNG_RW(s, rw, 0);
  out.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

TEST(ClipSheet, FramesAreCutRowByRowAndBadSheetsAreRefused) {
  const std::string good = Sheet(8, 6, 3, 2);
  std::string error;
  auto frames = DecodeClipSheet(good, 8, 6, 5, 3, &error);
  ASSERT_EQ(frames.size(), 5u) << error;
  for (int i = 0; i < 5; ++i) {
    SDL_Surface* s = frames[static_cast<size_t>(i)]->surface();
    ASSERT_EQ(s->w, 8);
    Uint8 r, g, b, a;
    // Reads the frame's last pixel, x = 7, y = 5, where a cut one pixel too far right would show
    // the next cell's grey. The index assumes rows of w 4-byte pixels without padding.
    SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[s->w * 5 + 7], s->format, &r, &g, &b, &a);
    EXPECT_EQ(r, 10 * i) << "frame " << i << " is cell " << i;
  }
  // The rows that use the good 24 x 12 sheet ask for more than it holds: 7 frames in 3 columns
  // need a third row, and 3 columns 9 wide need 27 pixels.
  const struct {
    const char* name;
    std::string png;
    int w, h, frames, columns;
  } bad[] = {
      {"not a picture", "<html>502 Bad Gateway</html>", 8, 6, 5, 3},
      {"a PNG cut short", good.substr(0, good.size() / 2), 8, 6, 5, 3},
      {"more frames than the sheet holds", good, 8, 6, 7, 3},
      {"frames wider than the sheet", good, 9, 6, 3, 3},
      {"no frames", good, 8, 6, 0, 3},
      {"an enormous frame", good, 5000, 6, 1, 1},
  };
  for (const auto& c : bad) {
    error.clear();
    EXPECT_TRUE(DecodeClipSheet(c.png, c.w, c.h, c.frames, c.columns, &error).empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace lv::test
