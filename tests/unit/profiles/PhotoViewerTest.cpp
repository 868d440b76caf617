// The photo viewer: pages of 400 units, the page chosen with the swipe counted twice, a few
// slots refilled only when the page they hold changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

struct Photos : PanelHandlerZoomedPhotoScrollerDelegate {
  int32_t count = 0;
  int32_t totalImageCount() override { return count; }
  std::string getImagePathForIndex(int32_t i) override { return "photo://" + std::to_string(i); }
};

// Wires the viewer by hand and drives it through Step, so the tests decide how much time passes.
class PhotoViewerTest : public test::CoreEngineTest {
 protected:
  Photos photos;
  PanelHandlerZoomedPhotoScroller* viewer = nullptr;
  std::vector<std::string> asked;

  // With fewer slots than photos the slots must be reused. Each slot's first child carries both
  // the Image and its fitter, which is how the tests reach them.
  void Build(int slots) {
    Element* root = Load("Viewer", [](Element&) {});
    Element* base = root->AddChild("Viewer");
    base->stretch();
    viewer = base->add<PanelHandlerZoomedPhotoScroller>();
    viewer->dg = &photos;
    viewer->panel = base->AddChild("Strip");
    viewer->textPhotoDetailIndex = base->AddChild("Index")->add<Text>();
    for (int i = 0; i < slots; ++i) {
      Element* slot = viewer->panel->AddChild("Slot");
      Element* pic = slot->AddChild("Photo");
      pic->add<Image>();
      pic->add<AspectRatioFitter>();
      viewer->profileZoomPhotoContainers.push_back(slot);
    }
    // Answers at once with a 40 by 30 picture, so a page is filled in the same call that asks for
    // it. `asked` shows which pages caused a fetch.
    viewer->fetchPicture = [this](const std::string& url,
                                  PanelHandlerZoomedPhotoScroller::PictureCallback cb) {
      asked.push_back(url);
      cb(std::make_shared<Sprite>(url,
                                  SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888)));
    };
  }
  // Sorted, because a reused slot breaks the order: after moving from page 3 to 4, slot 1 holds
  // page 6.
  std::vector<int32_t> Held() {
    std::vector<int32_t> pages = viewer->photoContainerIndexes;
    std::sort(pages.begin(), pages.end());
    return pages;
  }
  float X() const { return viewer->panel->rt.anchoredPosition.x; }
  // A drag of `dx` units from the current position, released, then frames to settle.
  void Swipe(float dx) {
    viewer->startDrag();
    viewer->panel->rt.anchoredPosition.x += dx;
    // One step while still dragging, so the viewer sees the moved strip before the release. The
    // 240 steps afterwards make four seconds.
    viewer->Step(1.0f / 60);
    viewer->stopDrag();
    for (int i = 0; i < 240; ++i) viewer->Step(1.0f / 60);
  }
};

// Indexes count from zero and the label from one: index 3 reads "4 / 5" and puts the strip at -3 *
// 400 = -1200.
TEST_F(PhotoViewerTest, OpensOnThePageAsked) {
  photos.count = 5;
  Build(5);
  viewer->OpenZoomedPhotoPanel(3);
  viewer->Step(1.0f / 60);
  EXPECT_EQ(viewer->textPhotoDetailIndex->text, "4 / 5");
  EXPECT_FLOAT_EQ(X(), -1200);
  Image* pic = viewer->profileZoomPhotoContainers[3]->child(0)->get<Image>();
  EXPECT_EQ(pic->sprite->name(), "photo://3");
  EXPECT_FLOAT_EQ(pic->get<AspectRatioFitter>()->aspectRatio, 40.0f / 30.0f);
}

// Five slots hold the page and two neighbours on each side. From page 3 to 4, page 1 drops out and
// page 6 takes its slot, 6 % 5 = 1, at 6 * 400 = 2400.
TEST_F(PhotoViewerTest, MovingOnAPageRefillsOnlyTheSlotThatFellOut) {
  photos.count = 12;
  Build(5);
  viewer->OpenZoomedPhotoPanel(3);
  EXPECT_EQ(Held(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  asked.clear();
  viewer->panel->rt.anchoredPosition.x = -1600;  // page 4
  viewer->Step(1.0f / 60);
  EXPECT_EQ(Held(), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(asked, std::vector<std::string>{"photo://6"});
  EXPECT_FLOAT_EQ(viewer->profileZoomPhotoContainers[6 % 5]->rt.anchoredPosition.x, 2400);
}

TEST_F(PhotoViewerTest, ASwipeOfMoreThanAQuarterPageTurnsIt) {
  photos.count = 5;
  Build(3);
  // The swipe counts twice: 120 becomes 240, more than half of 400, and turns the page; 80 becomes
  // 160 and springs back. A drag of 150 the other way stays on page 0, the first.
  const std::pair<float, int32_t> cases[] = {{-120, 1}, {-80, 0}, {150, 0}};
  for (auto [dx, page] : cases) {
    viewer->OpenZoomedPhotoPanel(0);
    Swipe(dx);
    EXPECT_EQ(viewer->snappedIndex, page) << dx;
    EXPECT_NEAR(X(), -400.0f * page, 1) << dx;
  }
  viewer->OpenZoomedPhotoPanel(4);
  Swipe(-300);  // the last page cannot be passed
  EXPECT_EQ(viewer->snappedIndex, 4);
  EXPECT_NEAR(X(), -1600, 1);
  EXPECT_EQ(viewer->textPhotoDetailIndex->text, "5 / 5");
}

// An empty album must not give "1 / 0", nor fetch a picture for page 0.
TEST_F(PhotoViewerTest, NoPhotosShowZeroOfZero) {
  Build(3);
  viewer->OpenZoomedPhotoPanel(0);
  viewer->Step(1.0f / 60);
  EXPECT_EQ(viewer->textPhotoDetailIndex->text, "0 / 0");
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace lv
