// The picture service over real HTTP against the dev server: its generated photos arrive and
// are cached, and every kind of bad picture it serves (cut, not a picture, refused, a header
// claiming gigabytes, silence, a redirect loop) ends as no picture, without holding up the
// frames or the pictures queued behind it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/PictureCodec.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"
#include "profiles/WebImageController.h"
#include "support/DevServer.h"
#include "support/TempAppFolders.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

struct PictureServiceTest : test::CoreEngineTest {
  TempAppFolders folders;
  test::DevServer server;
  Settings saved = CurrentSettings();

  void SetUp() override {
    ASSERT_GT(server.port(), 0) << "dev server did not start";
    folders.Create("pictures");
    Settings s = saved;
    s.graphUrl = server.http() + "/graph/";
    s.pictureTimeout = 1;  // the silent picture fails after about a second
    SetCurrentSettings(s);
    WebImageController::UseFetch({});
    test::CoreEngineTest::SetUp();
    Load("Pictures", [](Element&) {});
  }
  void TearDown() override {
    test::CoreEngineTest::TearDown();
    SetCurrentSettings(saved);
    folders.Restore();
  }
  // Real frames of 10 ms until `done` holds or `seconds` passed; the longest frame in *worst.
  bool Until(const std::function<bool()>& done, double seconds, double* worst = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      const auto t0 = std::chrono::steady_clock::now();
      engine->advance(0.01);
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (worst && took > *worst) *worst = took;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
};

TEST_F(PictureServiceTest, PhotosArriveAndBadPicturesEndAsNoPicture) {
  WebImageController* pictures = WebImageController::Instance();
  ASSERT_NE(pictures, nullptr);
  test::LogCapture log;
  const std::vector<std::string> kinds = {"broken",   "truncated", "html", "error",
                                          "notfound", "huge",      "slow", "redirect"};
  std::vector<std::string> order;
  std::vector<bool> gotPicture;
  auto ask = [&](const std::string& name, const std::string& url) {
    pictures->getCachedWWW(url, [&, name](SpritePtr p) {
      order.push_back(name);
      gotPicture.push_back(p != nullptr);
    });
  };
  for (const auto& kind : kinds) ask(kind, server.http() + "/pictures/" + kind + ".png");
  const std::string photo = WebImageController::SmallProfilePhotoUrl("100000000000101");
  const std::string large = server.http() + "/img/k1/640x480.jpg";
  ask("photo", photo);
  ask("large", large);

  double worst = 0;
  ASSERT_TRUE(Until([&] { return order.size() == kinds.size() + 2; }, 30, &worst));
  std::vector<std::string> want = kinds;
  want.push_back("photo");
  want.push_back("large");
  EXPECT_EQ(order, want);  // one after another, in the order asked
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_FALSE(gotPicture[i]) << kinds[i];
  EXPECT_TRUE(gotPicture[kinds.size()]);
  EXPECT_TRUE(gotPicture[kinds.size() + 1]);
  EXPECT_EQ(pictures->counters().failed, static_cast<int64_t>(kinds.size()));
  EXPECT_EQ(log.Count("[WebImage] no picture from"), static_cast<int>(kinds.size()));
  EXPECT_LT(worst, 0.25) << "a frame waited for a picture";

  namespace fs = std::filesystem;
  for (const auto& kind : kinds) {
    EXPECT_FALSE(fs::exists(fs::path(WebImageController::CacheFolder()) /
                            WebImageController::CacheFileName(server.http() + "/pictures/" + kind + ".png")))
        << kind;
  }
  const auto small =
      files::ReadFile(fs::path(WebImageController::CacheFolder()) / WebImageController::CacheFileName(photo));
  const auto big =
      files::ReadFile(fs::path(WebImageController::CacheFolder()) / WebImageController::CacheFileName(large));
  ASSERT_TRUE(small && big);
  EXPECT_EQ(SniffPictureFormat(*small), PictureFormat::Png);  // 128 x 128
  EXPECT_EQ(SniffPictureFormat(*big), PictureFormat::Jpeg);   // 640 x 480
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPictureSize(*small, &w, &h));
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 128);
}

}  // namespace
}  // namespace lv
