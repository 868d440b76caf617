// The recycling strip and the photo viewer as their layouts build them, drawn for real (offscreen
// backend, the client's art) with photos from the dev server through the picture service, and
// kept as pictures under the build folder for a look by eye.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/art/Presentation.h"
#include "core/Singleton.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"
#include "profiles/WebImageController.h"
#include "screens/PanelHandlerOptimizedScroller.h"
#include "support/DevServer.h"
#include "support/TempAppFolders.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Photo addresses of the dev server: JPEG photos of different sizes, one of them broken.
struct Photos : PanelHandlerOptimizedScrollerDelegate, PanelHandlerZoomedPhotoScrollerDelegate {
  std::string base;
  int32_t count = 12;
  std::string Path(int32_t i) const {
    // Index 3 is the one address that yields no picture, so the item showing it must stay in its
    // loading state. The others alternate: photo1 is 640x480 and photo2 is 300x400, so both wide
    // and tall shapes have to fit the same item.
    if (i == 3) return base + "/pictures/broken.png";
    return base + "/img/photo" + std::to_string(i) + "/" + (i % 2 ? "640x480.jpg" : "300x400.jpg");
  }
  int32_t totalImageCount(PanelHandlerOptimizedScroller*) override { return count; }
  std::string getImagePathForIndex(PanelHandlerOptimizedScroller*, int32_t i) override { return Path(i); }
  std::string getTextForIndex(PanelHandlerOptimizedScroller*, int32_t i) override {
    return "Photo " + std::to_string(i + 1);
  }
  std::function<void()> getTapCallback(PanelHandlerOptimizedScroller*, int32_t i) override {
    // The callback keeps a raw pointer to this object, so the object must outlive the strip. The
    // fixture ensures it, because TearDown destroys the engine while its members still exist.
    return [this, i] { tapped = i; };
  }
  int32_t totalImageCount() override { return count; }
  std::string getImagePathForIndex(int32_t i) override { return Path(i); }
  // Stays -1 until a tap callback runs, so index 0 can be told from no tap.
  int32_t tapped = -1;
};

class StripAndViewerTest : public ::testing::Test {
 protected:
  test::DevServer server;
  TempAppFolders folders;
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  Photos photos;
  // The scene builder sets both pointers during LoadScene. The fixture does not own them, and they
  // must not be used after the engine is reset.
  PanelHandlerOptimizedScroller* strip = nullptr;
  PanelHandlerZoomedPhotoScroller* viewer = nullptr;

  void SetUp() override {
    ASSERT_GT(server.port(), 0);
    folders.Create("strip");
    photos.base = server.http();
    ResetAllSingletonsForTesting();
    // An empty function leaves no replacement fetch in place, so the pictures really come over
    // HTTP from the dev server.
    WebImageController::UseFetch({});
    app::RegisterPresentationBackends();
    EngineOptions o;
    o.clock = clock;
    o.backend = CreateBackend("offscreen");
    ASSERT_NE(o.backend, nullptr);
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    app::StartPresentation(*engine, true);
    SceneManager::Register("Pictures", [this](Element& root) {
      kit::Picture(*root.AddChild("Background"), "background");
      root.child(0)->stretch();
      strip = BuildOptimizedScroller(root, "Strip", kit::Center({0, 150}, {480, 220}), {160, 210});
      viewer = BuildZoomedPhotoScroller(root);
    });
    SceneManager::LoadScene("Pictures");
    // Both panels share one fetch and so one download queue, which lets Settle wait for either
    // panel by watching a single controller.
    auto fetch = [](const std::string& url, std::function<void(SpritePtr)> cb) {
      WebImageController::Instance()->getCachedWWW(url, std::move(cb));
    };
    // The delegates and fetch functions can only be set after LoadScene has built the panels, and
    // must be set before a test opens either of them, since opening asks for counts, captions and
    // pictures.
    strip->dg = &photos;
    strip->fetchPicture = fetch;
    viewer->dg = &photos;
    viewer->fetchPicture = fetch;
    engine->advance(0.02);
  }
  void TearDown() override {
    app::StopPresentation();
    engine.reset();
    ResetAllSingletonsForTesting();
    folders.Restore();
  }
  // Frames on the stepped clock with real time for the downloads, until the queue is empty.
  void Settle() {
    WebImageController* pictures = WebImageController::Instance();
    for (int i = 0; i < 400; ++i) {
      engine->advance(1.0 / 30);
      // An idle queue counts only from the seventh frame on, because the panels may not have asked
      // for a picture in the first ones. The 5 ms sleeps give downloads real time, as the stepped
      // clock alone would not.
      if (!pictures->isProcessing && pictures->processList.empty() && i > 5) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Another 0.3 s of frames lets the panels take up the last picture before a test looks at
    // them.
    engine->advanceFor(0.3, 1.0 / 30);
  }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(LETTROVEX_BINARY_DIR) / "artefacts" / "pictures";
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(engine->screenshot((dir / name).string(), &error)) << error;
  }
};

TEST_F(StripAndViewerTest, TheStripAndTheViewerShowThePhotos) {
  strip->OpenZoomedPhotoPanel(0);
  Settle();
  ASSERT_EQ(strip->DISPLAY_ITEM_COUNT, 5);  // ceil(480 / 160) + 2
  int shown = 0;
  for (auto* item : strip->displayItems) {
    if (!item->element()->activeSelf()) continue;
    // The item's place in the strip gives its photo index: an x from 320 up to just under 480
    // gives 2, which must carry the caption "Photo 3".
    const int32_t d = static_cast<int32_t>(item->element()->rt.anchoredPosition.x / 160);
    EXPECT_EQ(item->text->text, "Photo " + std::to_string(d + 1));
    // A photo that came is shown; the broken one keeps the item loading.
    EXPECT_EQ(item->image->element()->activeSelf(), d != 3) << d;
    EXPECT_EQ(item->loadingImage->activeSelf(), d == 3) << d;
    ++shown;
  }
  // At the left end one of the five items has no place to fill and stays inactive.
  EXPECT_EQ(shown, 4);
  // Tapped before the swipe, while displayItems[1] still shows photo 1. After recycling, an item's
  // slot number no longer tells which photo it holds.
  strip->displayItems[1]->userTappedItem();
  EXPECT_EQ(photos.tapped, 1);

  viewer->OpenZoomedPhotoPanel(2);
  Settle();
  // The index passed in counts from zero and the text from one, so 2 of 12 photos reads "3 / 12".
  EXPECT_EQ(viewer->textPhotoDetailIndex->text, "3 / 12");
  Shot("viewer_page_3.png");
  viewer->CloseZoomedPhotoPanel();
  // A swipe through the strip: items recycled, captions right.
  DragPath(*engine, {500, 300}, {40, 300}, 4, 1.0 / 30);
  Settle();
  // Only asks that the strip has left its first photo. Where exactly it snaps is left open.
  EXPECT_GT(strip->snappedIndex, 0);
  // The caption is again compared with the item's position, so a recycled item that moved but kept
  // its old text fails here.
  for (auto* item : strip->displayItems) {
    if (!item->element()->activeSelf()) continue;
    const int32_t d = static_cast<int32_t>(item->element()->rt.anchoredPosition.x / 160);
    EXPECT_EQ(item->text->text, "Photo " + std::to_string(d + 1));
  }
  Shot("strip_after_swipe.png");
}

}  // namespace
}  // namespace lv
