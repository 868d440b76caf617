// The picture service: the file cache, the one-at-a-time queue, shared downloads, the avatar
// fallback and which answer a reused view shows. The network is a fake that serves pictures
// made here and counts what it was asked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/PictureCodec.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "profiles/WebImageController.h"
#include "support/TempAppFolders.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

std::string PictureBytes(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(s.get(), nullptr, 0xff3366aa);
  std::string out;
  EXPECT_TRUE(EncodePictureForCache(s.get(), &out));
  return out;
}

// The fake network: addresses of the form "pic://W/H/..." serve a W x H picture, "bad://..."
// an HTML page. A fetch of an address in `held` waits until it is released.
struct FakeNetwork {
  std::mutex m;
  std::vector<std::string> asked;
  std::map<std::string, bool> held;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};

  PictureLoader::Fetched Fetch(const std::string& url, const std::atomic<bool>& cancel) {
    const int now = ++running;
    for (int seen = mostAtOnce.load(); now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
    }
    {
      std::lock_guard l(m);
      asked.push_back(url);
    }
    for (;;) {
      {
        std::lock_guard l(m);
        if (!held[url] || cancel.load()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    --running;
    if (url.rfind("bad://", 0) == 0) return {true, "<html><body>Not Found</body></html>", ""};
    int w = 0, h = 0;
    if (std::sscanf(url.c_str(), "pic://%d/%d", &w, &h) != 2) return {false, "", "unknown address"};
    return {true, PictureBytes(w, h), ""};
  }
  void Hold(const std::string& url, bool on) {
    std::lock_guard l(m);
    held[url] = on;
  }
  std::vector<std::string> Asked() {
    std::lock_guard l(m);
    return asked;
  }
};

struct WebImageTest : test::CoreEngineTest {
  TempAppFolders folders;
  std::shared_ptr<FakeNetwork> net = std::make_shared<FakeNetwork>();
  WebImageController* pictures = nullptr;
  Element* root = nullptr;

  void SetUp() override {
    folders.Create("webimage");
    auto n = net;
    WebImageController::UseFetch(
        [n](const std::string& url, const std::atomic<bool>& c) { return n->Fetch(url, c); });
    for (int i = 0; i < 10; ++i) {
      SpriteLibrary::Instance().Add(
          std::make_shared<Sprite>("avatar_" + std::to_string(i),
                                   SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888)));
    }
    test::CoreEngineTest::SetUp();
    root = Load("Pictures", [](Element&) {});
    pictures = WebImageController::Instance();
    ASSERT_NE(pictures, nullptr);
  }
  void TearDown() override {
    test::CoreEngineTest::TearDown();
    WebImageController::UseFetch({});
    SpriteLibrary::Instance().Clear();
    folders.Restore();
  }
  // Frames until `done` holds (the worker posts its results to the main-thread queue).
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      engine->advance(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  fs::path CacheFile(const std::string& url) {
    return fs::path(WebImageController::CacheFolder()) / WebImageController::CacheFileName(url);
  }
  Image* NewImage() { return root->AddChild("Photo")->add<Image>(); }
};

TEST_F(WebImageTest, ASecondLoadIsReadFromTheCacheFolderOffTheMainThread) {
  const std::string url = "pic://128/96/a";
  SpritePtr first;
  pictures->getCachedWWW(url, [&](SpritePtr p) { first = p; });
  EXPECT_EQ(first, nullptr);  // downloaded: arrives later
  ASSERT_TRUE(Until([&] { return first != nullptr; }));
  EXPECT_EQ(first->pixelWidth(), 128);
  const auto bytes = files::ReadFile(CacheFile(url));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(SniffPictureFormat(*bytes), PictureFormat::Png);

  // While the picture is shown it is shared; once nobody holds it, it is read from the folder.
  SpritePtr again, third;
  pictures->getCachedWWW(url, [&](SpritePtr p) { again = p; });
  EXPECT_EQ(again, first);
  first.reset();
  again.reset();
  SpritePtr fourth;
  pictures->getCachedWWW(url, [&](SpritePtr p) { third = p; });
  pictures->getCachedWWW(url, [&](SpritePtr p) { fourth = p; });
  EXPECT_EQ(third, nullptr) << "decoded on the cache reader, not in the frame";
  ASSERT_TRUE(Until([&] { return third != nullptr && fourth != nullptr; }));
  EXPECT_EQ(third->pixelHeight(), 96);
  EXPECT_EQ(third->name(), url) << "named by its address, as a downloaded one";
  EXPECT_EQ(fourth, third) << "one read for both";
  EXPECT_EQ(net->Asked().size(), 1u);
  EXPECT_EQ(pictures->counters().diskHits, 1);
}

// A download that never ends holds up neither a cached picture nor the frame.
TEST_F(WebImageTest, ACachedPictureComesWhileADownloadIsStalled) {
  const std::string cached = "pic://64/64/c", stalled = "pic://64/64/stalled";
  ASSERT_TRUE(files::WriteFileAtomically(CacheFile(cached), PictureBytes(64, 64)));
  net->Hold(stalled, true);
  SpritePtr never, got;
  pictures->getCachedWWW(stalled, [&](SpritePtr p) { never = p; });
  ASSERT_TRUE(Until([&] { return net->running.load() == 1; }));
  pictures->getCachedWWW(cached, [&](SpritePtr p) { got = p; });
  ASSERT_TRUE(Until([&] { return got != nullptr; }));
  EXPECT_EQ(never, nullptr);
  net->Hold(stalled, false);
  EXPECT_TRUE(Until([&] { return never != nullptr; }));
}

TEST_F(WebImageTest, ACorruptCacheFileIsFetchedAgain) {
  const std::string url = "pic://300/300/b";
  // The header of a real PNG, then a text chunk that claims 2^31 - 1 bytes.
  const std::string png = PictureBytes(16, 16);
  ASSERT_TRUE(files::WriteFileAtomically(
      CacheFile(url),
      png.substr(0, 33) + std::string("\x7f\xff\xff\xfftEXtComment\0x", 17) + png.substr(33)));
  SpritePtr got;
  bool called = false;
  pictures->getCachedWWW(url, [&](SpritePtr p) {
    called = true;
    got = p;
  });
  EXPECT_FALSE(called);
  ASSERT_TRUE(Until([&] { return called; }));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(net->Asked(), std::vector<std::string>{url});
  const auto bytes = files::ReadFile(CacheFile(url));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(SniffPictureFormat(*bytes), PictureFormat::Jpeg);  // 300 x 300 is kept as JPEG
  EXPECT_EQ(pictures->counters().corrupt, 1);
}

TEST_F(WebImageTest, RequestsForOneAddressShareOneDownloadAndOthersWaitTheirTurn) {
  net->Hold("pic://10/10/slow", true);
  std::vector<std::string> order;
  std::vector<SpritePtr> slow;
  pictures->getCachedWWW("pic://10/10/slow", [&](SpritePtr p) {
    order.push_back("slow");
    slow.push_back(p);
  });
  pictures->getCachedWWW("pic://20/20/x", [&](SpritePtr) { order.push_back("x"); });
  pictures->getCachedWWW("pic://10/10/slow", [&](SpritePtr p) {
    order.push_back("slow again");
    slow.push_back(p);
  });
  pictures->getCachedWWW("pic://30/30/y", [&](SpritePtr) { order.push_back("y"); });
  EXPECT_EQ(pictures->processList.size(), 2u);  // x and y; the second "slow" joined the first
  for (int i = 0; i < 20; ++i) engine->advance(0.01);
  EXPECT_TRUE(order.empty());  // the held download blocks the queue, not the frames
  net->Hold("pic://10/10/slow", false);
  ASSERT_TRUE(Until([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "slow again", "x", "y"}));
  EXPECT_EQ(net->Asked(), (std::vector<std::string>{"pic://10/10/slow", "pic://20/20/x", "pic://30/30/y"}));
  EXPECT_EQ(net->mostAtOnce.load(), 1);
  ASSERT_EQ(slow.size(), 2u);
  EXPECT_EQ(slow[0], slow[1]);
}

TEST_F(WebImageTest, AFailedDownloadGivesNoPictureAndLeavesNoCacheFile) {
  test::LogCapture log;
  SpritePtr got = std::make_shared<Sprite>("marker", nullptr);
  bool called = false;
  pictures->getCachedWWW("bad://error-page", [&](SpritePtr p) {
    called = true;
    got = p;
  });
  ASSERT_TRUE(Until([&] { return called; }));
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(fs::exists(CacheFile("bad://error-page")));
  EXPECT_EQ(log.Count("no picture from bad://error-page: not a PNG or JPEG picture"), 1);
  // The next request tries again.
  called = false;
  pictures->getCachedWWW("bad://error-page", [&](SpritePtr) { called = true; });
  ASSERT_TRUE(Until([&] { return called; }));
  EXPECT_EQ(net->Asked().size(), 2u);
}

TEST_F(WebImageTest, PlayersWithoutAPhotoGetTheAvatarOfTheirLastDigit) {
  Image* image = NewImage();
  pictures->loadSmallProfilePhoto(image, "", "5f0c2a17");
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name(), "avatar_7");
  EXPECT_TRUE(net->Asked().empty());
  // An id that ends in a letter gets the same avatar on every run.
  EXPECT_EQ(WebImageController::AvatarIndex("5f0c2a1e"), WebImageController::AvatarIndex("5f0c2a1e"));
  EXPECT_EQ(WebImageController::AvatarIndex("0"), 0);
  EXPECT_EQ(WebImageController::AvatarIndex(""), 0);
}

TEST_F(WebImageTest, ProfilePhotosUseTheGraphAddressAndFallBackToTheAvatar) {
  Settings s = CurrentSettings();
  s.graphUrl = "pic://128/128/";
  SetCurrentSettings(s);
  Image* a = NewImage();
  Image* b = NewImage();
  pictures->loadSmallProfilePhoto(std::vector<Image*>{a, b}, "4242", "p3");
  EXPECT_EQ(a->sprite->name(), "avatar_3");  // stands in while the photo comes
  ASSERT_TRUE(Until([&] { return a->sprite->name() != "avatar_3"; }));
  EXPECT_EQ(a->sprite, b->sprite);
  EXPECT_EQ(a->sprite->pixelWidth(), 128);
  EXPECT_EQ(net->Asked(), std::vector<std::string>{"pic://128/128/4242/picture?type=normal&width=128"});

  s.graphUrl = "bad://";
  SetCurrentSettings(s);
  Image* c = NewImage();
  pictures->loadLargeProfilePhoto(c, "99", "p8");
  ASSERT_TRUE(Until([&] { return net->Asked().size() == 2 && !pictures->isProcessing; }));
  EXPECT_EQ(net->Asked().back(), "bad://99/picture?type=large&width=1024");
  EXPECT_EQ(c->sprite->name(), "avatar_8");
  // An id from the server stays one path segment of the graph address.
  EXPECT_EQ(WebImageController::SmallProfilePhotoUrl("../me/albums?access_token=x"),
            "bad://..%2Fme%2Falbums%3Faccess_token%3Dx/picture?type=normal&width=128");
  SetCurrentSettings(Settings{});
}

TEST_F(WebImageTest, AReusedViewShowsTheAnswerToItsLatestRequest) {
  net->Hold("pic://50/50/old", true);
  Image* image = NewImage();
  bool oldDone = false;
  pictures->LoadImageFromWeb(image, "pic://50/50/old", [&] { oldDone = true; });
  // The row is refilled for a player without a photo before the old picture comes.
  pictures->loadSmallProfilePhoto(image, "", "x1");
  net->Hold("pic://50/50/old", false);
  ASSERT_TRUE(Until([&] { return oldDone; }));
  EXPECT_EQ(image->sprite->name(), "avatar_1");

  // A view destroyed while its picture comes is left alone.
  Image* gone = NewImage();
  bool goneDone = false;
  pictures->LoadImageFromWeb(gone, "pic://60/60/late", [&] { goneDone = true; });
  Destroy(gone->element());
  ASSERT_TRUE(Until([&] { return goneDone; }));
}

TEST(WebImageNames, AnAddressAlwaysMapsToTheSameCacheFile) {
  EXPECT_EQ(WebImageController::CacheFileName(
                "http://127.0.0.1:5170/graph/100000000000101/picture?type=normal&width=128"),
            "49548c57c9a1d8aa674d9f9d4894e0c0.lvimg");
  EXPECT_EQ(WebImageController::CacheFileName("https://example.com/\xc3\xa4.png"),
            "5b43c7774e3a92615f279668a6390ab2.lvimg");
}

}  // namespace
}  // namespace lv
