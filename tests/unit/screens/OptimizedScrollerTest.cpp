// The recycling strip: a handful of items for any number of entries, each item showing the
// entry at its position, pictures asked for only when an item starts to stand for a new entry.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Element.h"
#include "platform/engine/TestDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerOptimizedScroller.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

// Gives the strip its entries. Caption and picture address both carry the entry's index, so a test
// can tell from a filled item which entry it was filled with.
struct Entries : PanelHandlerOptimizedScrollerDelegate {
  int32_t count = 0;
  bool tappable = true;
  std::vector<int32_t> tapped;
  int32_t totalImageCount(PanelHandlerOptimizedScroller*) override { return count; }
  std::string getImagePathForIndex(PanelHandlerOptimizedScroller*, int32_t i) override {
    return "pic://" + std::to_string(i);
  }
  std::string getTextForIndex(PanelHandlerOptimizedScroller*, int32_t i) override {
    return "Entry " + std::to_string(i);
  }
  std::function<void()> getTapCallback(PanelHandlerOptimizedScroller*, int32_t i) override {
    // An empty function stands for an entry without an action. The flag is read when the callback
    // is asked for, not when the item is tapped.
    if (!tappable) return {};
    return [this, i] { tapped.push_back(i); };
  }
};

class ScrollerTest : public test::CoreEngineTest {
 protected:
  Entries entries;
  PanelHandlerOptimizedScroller* strip = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<std::string> asked;  // picture addresses, in order
  bool answerAtOnce = true;
  // With answerAtOnce false the callbacks wait here beside their addresses, so the test decides
  // when pictures arrive.
  std::vector<std::pair<std::string, PanelHandlerOptimizedScroller::PictureCallback>> pending;

  // A strip `width` wide of items 200 wide; `hidden`: not shown until it is opened.
  void Build(float width, bool hidden = false) {
    Element* root = Load("Strip", [](Element&) {});
    Element* view = root->AddChild("Strip");
    view->setAnchors({0, 0.5f}, {0, 0.5f})
        .setPivot({0, 0.5f})
        .setAnchoredPosition({0, 0})
        .setSizeDelta({width, 220});
    Element* content = view->AddChild("Content");
    // Pinned to the left edge with a left pivot, the content stands at x = 0 for entry 0 and moves
    // to negative x as the strip scrolls on.
    content->setAnchors({0, 0}, {0, 1}).setPivot({0, 0.5f}).setSizeDelta({0, 0});
    scroll = view->add<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    view->add<Image>();  // takes the drags
    strip = view->add<PanelHandlerOptimizedScroller>();
    strip->panel = content;
    // Items have a fixed width of 200 and a left pivot, so an item's anchored x is its left edge
    // and x / 200 is the entry it should show.
    strip->itemTemplate = [](Element& item) {
      item.setAnchors({0, 0.5f}, {0, 0.5f}).setPivot({0, 0.5f}).setSizeDelta({200, 200});
      auto* di = item.add<PanelHandlerOptimizedDisplayItem>();
      Element* pic = item.AddChild("Image");
      pic->stretch();
      di->image = pic->add<Image>();
      di->fitter = pic->add<AspectRatioFitter>();
      di->text = item.AddChild("Caption")->add<Text>();
      di->loadingImage = item.AddChild("Loading");
    };
    strip->fetchPicture = [this](const std::string& url, PanelHandlerOptimizedScroller::PictureCallback cb) {
      asked.push_back(url);
      if (!answerAtOnce) {
        pending.emplace_back(url, std::move(cb));
        return;
      }
      // The sprite is named after its address. That name is what the checks compare, the pixels do
      // not matter.
      cb(std::make_shared<Sprite>(url,
                                  SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888)));
    };
    // Hidden before the first frame, so the items are not made in the frame below but in the one
    // that Open runs.
    if (hidden) view->SetActive(false);
    engine->advance(1.0 / 60);  // Start: the items are made (once shown)
  }
  void Open() {
    strip->OpenZoomedPhotoPanel(0);
    engine->advance(1.0 / 60);
  }
  // Every shown item shows the entry at its position.
  void ExpectItemsMatchTheirPositions() {
    for (PanelHandlerOptimizedDisplayItem* item : strip->displayItems) {
      // Hidden items stand for no entry and are skipped. If every item were hidden this check
      // would pass without comparing anything.
      if (!item->element()->activeSelf()) continue;
      const int32_t d = static_cast<int32_t>(item->element()->rt.anchoredPosition.x / 200);
      EXPECT_EQ(item->text->text, "Entry " + std::to_string(d));
      // A fatal failure here leaves only this helper, the calling test goes on.
      ASSERT_NE(item->image->sprite, nullptr);
      EXPECT_EQ(item->image->sprite->name(), "pic://" + std::to_string(d));
    }
  }
  void ScrollTo(float x) {
    // Moves the content directly instead of dragging it, then runs one frame in which the strip
    // can follow.
    strip->panel->rt.anchoredPosition.x = x;
    engine->advance(1.0 / 60);
  }
};

TEST_F(ScrollerTest, TheWorkedExampleOfFiveItemsForTenEntries) {
  entries.count = 10;
  Build(500);
  // Build has already run a frame by now, so that first frame passes without a delegate.
  strip->dg = &entries;
  EXPECT_EQ(strip->DISPLAY_ITEM_WIDTH, 200);
  EXPECT_EQ(strip->DISPLAY_ITEM_COUNT, 5);  // ceil(2.5) + 2
  Open();
  // The window runs from one entry before the snapped one to three after it, and an entry sits in
  // slot index modulo 5. Snapped at 0 that is -1 to 3, so slot 4 has no entry and is hidden.
  EXPECT_EQ(strip->photoContainerIndexes, (std::vector<int32_t>{0, 1, 2, 3, -1}));
  EXPECT_FALSE(strip->displayItems[4]->element()->activeSelf());
  EXPECT_EQ(strip->panel->size().x, 2000);

  ScrollTo(-600);  // snapped at entry 3: entries 2 .. 6
  EXPECT_EQ(strip->snappedIndex, 3);
  // Entries 2, 3 and 4 stay in slots 2 to 4, while 5 and 6 wrap round to slots 0 and 1. The order
  // of the slots is therefore not the order on the screen.
  EXPECT_EQ(strip->photoContainerIndexes, (std::vector<int32_t>{5, 6, 2, 3, 4}));
  auto x = [&](int c) { return strip->displayItems[c]->element()->rt.anchoredPosition.x; };
  EXPECT_EQ(x(4), 800);
  EXPECT_EQ(x(0), 1000);
  EXPECT_EQ(x(1), 1200);
  ExpectItemsMatchTheirPositions();
}

TEST_F(ScrollerTest, AThousandEntriesKeepTheirFewItemsAndTheRightCaptionsAfterAFling) {
  entries.count = 1000;
  Build(480);
  strip->dg = &entries;
  Open();
  const size_t items = strip->panel->childCount();
  EXPECT_EQ(items, 5u);  // ceil(480 / 200) + 2
  // A fast swipe to the left and the glide after it.
  const Rect r = engine->screenRect(*strip->element());
  DragPath(*engine, {r.x + r.w - 10, r.y + r.h / 2}, {r.x + 10, r.y + r.h / 2}, 3);
  EXPECT_GT(std::abs(scroll->velocity().x), 0.0f);
  for (int i = 0; i < 120; ++i) engine->advance(1.0 / 60);
  // The finger travels less than the strip's width of 480, and 480 / 200 = 2.4 snaps to 2 at most.
  // An index above 2 shows that the glide carried on after the release.
  EXPECT_GT(strip->snappedIndex, 2);
  EXPECT_EQ(strip->panel->childCount(), items);
  ExpectItemsMatchTheirPositions();

  ScrollTo(-200.0f * 997);  // near the end
  // The window is now 996 to 1000. Entry 1000 does not exist, so the numbering ends inside the
  // window.
  EXPECT_EQ(strip->snappedIndex, 997);
  ExpectItemsMatchTheirPositions();
  ScrollTo(-200.0f * 2000);  // past it
  // 2000 lies beyond the last entry, so the index is held at count - 1.
  EXPECT_EQ(strip->snappedIndex, 999);
  EXPECT_EQ(strip->panel->childCount(), items);
}

TEST_F(ScrollerTest, SnapsToTheNearestEntryAndHalvesToTheEvenOne) {
  entries.count = 10;
  Build(500);
  strip->dg = &entries;
  Open();
  // The index is -position / 200, rounded and kept within 0 to 9. -500 gives 2.5, which goes to
  // the even 2, and -700 gives 3.5, which goes to the even 4. 300 gives -1.5 and is held at 0,
  // -5000 gives 25 and is held at 9.
  const std::pair<float, int32_t> cases[] = {{-500, 2}, {-700, 4}, {-499, 2},
                                             {-501, 3}, {300, 0},  {-5000, 9}};
  for (auto [pos, want] : cases) {
    strip->UpdateSnappedIndex(pos);
    EXPECT_EQ(strip->snappedIndex, want) << pos;
  }
}

TEST_F(ScrollerTest, AStripOpenedWhileHiddenKeepsWhatItsItemsWereGiven) {
  // The items are made and filled in the frame the strip is first shown; their first frame
  // must not empty them again.
  entries.count = 4;
  Build(500, true);
  strip->dg = &entries;
  Open();
  engine->advance(1.0 / 60);
  int shown = 0;
  for (PanelHandlerOptimizedDisplayItem* item : strip->displayItems) shown += item->element()->activeSelf();
  // Needed because the check below skips hidden items and would pass on an empty strip.
  EXPECT_GT(shown, 0);
  ExpectItemsMatchTheirPositions();
}

TEST_F(ScrollerTest, NoEntriesHideEveryItem) {
  Build(500);
  strip->dg = &entries;
  Open();
  // Without entries there is no valid index, so the snapped index is -1 and not 0.
  EXPECT_EQ(strip->snappedIndex, -1);
  for (auto* item : strip->displayItems) EXPECT_FALSE(item->element()->activeSelf());
  EXPECT_TRUE(asked.empty());
}

TEST_F(ScrollerTest, ScrollingBackAndForthAsksForNoPictureTwice) {
  entries.count = 50;
  Build(500);
  strip->dg = &entries;
  Open();
  ScrollTo(-200);  // entry 4 comes into the window
  const size_t first = asked.size();
  // -1 snaps to entry 0 and puts entry 4 outside the window, -200 brings it back. Its return must
  // not cost a second request.
  for (int i = 0; i < 6; ++i) ScrollTo(i % 2 ? -200 : -1);  // between entries 0 and 1
  EXPECT_EQ(asked.size(), first);
  std::map<std::string, int> times;
  for (const auto& a : asked) ++times[a];
  for (const auto& [url, n] : times) EXPECT_EQ(n, 1) << url;
}

TEST_F(ScrollerTest, ALatePictureForARefilledItemIsDropped) {
  entries.count = 50;
  answerAtOnce = false;
  Build(500);
  strip->dg = &entries;
  Open();
  // The window moves from 0 to 3 to 19 to 23, so no item keeps its entry.
  ScrollTo(-200.0f * 20);  // every item is refilled before the first pictures come
  // The callbacks must not ask for further pictures here, because a request would grow pending
  // while the loop walks over it.
  for (auto& [url, cb] : pending)
    cb(std::make_shared<Sprite>(url, SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888)));
  for (auto* item : strip->displayItems) {
    if (!item->element()->activeSelf()) continue;
    const int32_t d = static_cast<int32_t>(item->element()->rt.anchoredPosition.x / 200);
    EXPECT_EQ(item->image->sprite->name(), "pic://" + std::to_string(d));
    EXPECT_FALSE(item->loadingImage->activeSelf());
  }
}

TEST_F(ScrollerTest, TapsRunTheEntrysActionOrNothing) {
  entries.count = 3;
  Build(500);
  strip->dg = &entries;
  Open();
  strip->displayItems[1]->userTappedItem();
  EXPECT_EQ(entries.tapped, std::vector<int32_t>{1});
  entries.tappable = false;
  // The items still hold the callbacks they were given earlier. The refresh fetches them again,
  // now empty.
  strip->RefreshContent();
  engine->advance(1.0 / 60);
  // Hidden items are tapped too. Calling an empty std::function would throw, so the item has to
  // check before it calls.
  for (auto* item : strip->displayItems) item->userTappedItem();
  EXPECT_EQ(entries.tapped, std::vector<int32_t>{1});
}

}  // namespace
}  // namespace lv
