/*
 * Checks the way from injected input events to handler calls: which elements a screen point hits,
 * which handler on the way up the tree takes the event, and when a press becomes a click or a
 * drag. Small behaviours write the calls they get into the fixture's log, and the tests compare it
 * with take(). Events are injected first and a frame is stepped before results are checked; the
 * raycast tests ask the event system directly and need no frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/TestDriver.h"
#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

// Records every pointer call it gets.
struct Handler : Behaviour,
                 IPointerDownHandler,
                 IPointerUpHandler,
                 IPointerClickHandler,
                 IBeginDragHandler,
                 IDragHandler,
                 IEndDragHandler {
  Handler(Log* l, std::string n, bool drags = true) : log(l), name(std::move(n)), dragEnabled(drags) {}
  void OnPointerDown(PointerEventData&) override { log->push_back(name + ":down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back(name + ":up"); }
  void OnPointerClick(PointerEventData&) override { log->push_back(name + ":click"); }
  void OnBeginDrag(PointerEventData&) override { log->push_back(name + ":begin"); }
  void OnDrag(PointerEventData&) override {
    // Runs of drag calls collapse into one entry, so expectations do not depend on how many are
    // sent during a gesture.
    if (log->empty() || log->back() != name + ":drag") log->push_back(name + ":drag");
  }
  void OnEndDrag(PointerEventData&) override { log->push_back(name + ":end"); }
  Log* log;
  std::string name;
  bool dragEnabled;
};

// A click-only handler (does not implement the drag interfaces).
struct Clicker : Behaviour, IPointerClickHandler {
  Clicker(Log* l, std::string n) : log(l), name(std::move(n)) {}
  void OnPointerClick(PointerEventData&) override { log->push_back(name + ":click"); }
  Log* log;
  std::string name;
};

// Plays the scroll list: it takes drags but has no down, up or click handler. The log shows only
// where a drag begins and ends.
struct Dragger : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
  explicit Dragger(Log* l) : log(l) {}
  void OnBeginDrag(PointerEventData&) override { log->push_back("list:begin"); }
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override { log->push_back("list:end"); }
  Log* log;
};

// The anchors sit at the parent's lower-left corner, so the centre is measured from there; for a
// nested box that is a position in the parent, not on the canvas. The RaycastArea is what lets a
// raycast hit the element.
Element* box(Element& parent, const char* name, Vec2 canvasCentre, Vec2 size) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0, 0}, {0, 0}).setAnchoredPosition(canvasCentre).setSizeDelta(size);
  e->add<RaycastArea>();
  return e;
}

struct InputTest : EngineTest {
  // In screen pixels, where y grows downwards, unlike canvas units, where it grows upwards.
  Vec2 centre(Element* e) { return engine->screenRect(*e).center(); }
  void down(Vec2 p) { engine->inject(InputEvent::Pointer(InputEvent::Type::PointerDown, p)); }
  void move(Vec2 p) { engine->inject(InputEvent::Pointer(InputEvent::Type::PointerMove, p)); }
  void up(Vec2 p) { engine->inject(InputEvent::Pointer(InputEvent::Type::PointerUp, p)); }
  std::vector<std::string> names(Vec2 screen) {
    std::vector<std::string> out;
    for (Element* e : engine->events().RaycastAll(screen)) out.push_back(e->name());
    return out;
  }
};

TEST_F(InputTest, RaycastIsFrontMostFirstAndRespectsActivityGroupsAndTargets) {
  Element& root = scene("S", [](Element&) {});
  Element* back = box(root, "Back", {240, 400}, {300, 300});
  Element* child = box(*back, "Child", {150, 150}, {100, 100});  // centred in Back
  Element* front = box(root, "Front", {240, 400}, {50, 50});
  // Elements under the persistent root lie in front of the whole scene, whatever the sibling order
  // there.
  Element* overlay = box(*SceneManager::persistentRoot(), "Overlay", {240, 400}, {20, 20});
  const Vec2 p = centre(front);
  EXPECT_EQ(names(p), (std::vector<std::string>{"Overlay", "Front", "Child", "Back"}));

  overlay->SetActive(false);
  front->get<RaycastArea>()->raycastTarget = false;
  EXPECT_EQ(names(p), (std::vector<std::string>{"Child", "Back"}));

  auto* group = back->add<CanvasGroup>();
  // The group sits on Back but covers its subtree, so Child stops being hit as well.
  group->blocksRaycasts = false;
  EXPECT_TRUE(names(p).empty());
  group->blocksRaycasts = true;
  group->interactable = false;  // still blocks, only buttons ignore it
  EXPECT_EQ(names(p).size(), 2u);

  // Child reaches 50 units from its centre and Back 150, so at a scale near 1 a point 100 pixels
  // away is over Back alone.
  EXPECT_EQ(names(centre(child) + Vec2{0, 100}), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(names({5, 5}).empty());
  // Sibling order decides: Back moved in front of Front.
  front->get<RaycastArea>()->raycastTarget = true;
  // Child moves forward together with Back, as a child is in front of its parent.
  back->SetAsLastSibling();
  EXPECT_EQ(names(p).front(), "Child");
}

// Rejects every point, so whatever it applies to can no longer be hit.
struct FilterAll : Component {
  bool RaycastFilter(Vec2, const Element&) const override { return false; }
};

TEST_F(InputTest, RaycastFiltersOnAncestorsRemoveHits) {
  Element& root = scene("S", [](Element&) {});
  Element* clip = box(root, "Clip", {240, 400}, {200, 200});
  Element* inside = box(*clip, "Inside", {100, 100}, {50, 50});
  // Inside has no filter of its own; the one on its parent is enough to remove it from the hits.
  clip->add<FilterAll>();
  EXPECT_TRUE(names(centre(inside)).empty());
}

TEST_F(InputTest, ClickBubblesToTheNearestHandler) {
  Element& root = scene("S", [](Element&) {});
  Element* row = box(root, "Row", {240, 400}, {300, 80});
  row->add<Clicker>(&log, "row");
  // Label can be hit but handles no clicks, so the click has to travel up to Row.
  Element* label = box(*row, "Label", {150, 40}, {100, 40});
  frame();
  down(centre(label));
  up(centre(label));
  frame();
  EXPECT_EQ(take(), (Log{"row:click"}));
  // Released elsewhere: no click.
  down(centre(label));
  // Press and release must end up at the same handler; nothing at this point leads to Row.
  up({5, 5});
  frame();
  EXPECT_TRUE(take().empty());
}

struct DragCase {
  float distance;  // screen pixels moved before release
  bool clicks;
};

class ClickVersusDrag : public InputTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ClickVersusDrag, TenPixelsMakeADrag) {
  const auto c = GetParam();
  Element& root = scene("S", [](Element&) {});
  Element* tile = box(root, "Tile", {240, 400}, {100, 100});
  tile->add<Handler>(&log, "tile");
  frame();
  const Vec2 p = centre(tile);
  down(p);
  // The factors 0.6 and 0.8 form a 3-4-5 triangle, so the pointer moves exactly the given
  // distance. For 10.5 that is (6.3, 8.4): neither axis reaches ten pixels alone, which shows that
  // the straight-line distance counts.
  move(p + Vec2{c.distance * 0.6f, c.distance * 0.8f});
  up(p + Vec2{c.distance * 0.6f, c.distance * 0.8f});
  frame();
  if (c.clicks)
    EXPECT_EQ(take(), (Log{"tile:down", "tile:up", "tile:click"}));
  else
    EXPECT_EQ(take(), (Log{"tile:down", "tile:begin", "tile:drag", "tile:up", "tile:end"}));
}

// The cases lie close on both sides of the ten-pixel limit; exactly ten is not tested.
INSTANTIATE_TEST_SUITE_P(Distances, ClickVersusDrag,
                         ::testing::Values(DragCase{0, true}, DragCase{9.5f, true}, DragCase{10.5f, false},
                                           DragCase{40, false}));

TEST_F(InputTest, DragInAScrollListCancelsTheButtonPress) {
  Element& root = scene("S", [](Element&) {});
  Element* list = box(root, "List", {240, 400}, {400, 600});
  list->add<Dragger>(&log);
  Element* item = box(*list, "Item", {200, 300}, {300, 80});
  auto* button = item->add<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  frame();
  const Vec2 p = centre(item);
  down(p);
  // The press needs a frame of its own, otherwise isPressed could not be seen before the drag
  // takes over.
  frame();
  EXPECT_TRUE(button->isPressed());
  // Thirty pixels is well past the drag limit, and Dragger on the list is the nearest ancestor
  // that takes it.
  move(p + Vec2{0, 30});
  frame();
  EXPECT_FALSE(button->isPressed()) << "the press ends when the list takes the drag";
  // Released at the button's centre, so only the drag in between keeps it from being a click.
  up(p);
  frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(take(), (Log{"list:begin", "list:end"}));
  // A new press must work normally, which shows that the cancelled one leaves nothing behind.
  down(p);
  up(p);
  frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ButtonsUnderANonInteractableGroupDoNotClick) {
  Element& root = scene("S", [](Element&) {});
  Element* panel = box(root, "Panel", {240, 400}, {400, 400});
  auto* group = panel->add<CanvasGroup>();
  Element* ok = box(*panel, "Ok", {200, 200}, {100, 50});
  auto* button = ok->add<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  group->interactable = false;
  down(centre(ok));
  up(centre(ok));
  frame();
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  down(centre(ok));
  up(centre(ok));
  frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PointerMapsThroughALetterboxedCanvas) {
  // The backend's size and the Resize event are set together, so the engine is told of the same
  // size the backend reports. The cast is unchecked and relies on the fixture's engine running on
  // the null backend.
  static_cast<NullBackend&>(engine->backend()).setScreenSize({1000, 800});
  engine->inject(InputEvent{.type = InputEvent::Type::Resize, .size = {1000, 800}});
  frame();
  // Height limits the scale: 800 / 800 = 1, against 1000 / 480 for the width. The 480 wide canvas
  // is then centred, leaving (1000 - 480) / 2 = 260 pixels on each side.
  EXPECT_FLOAT_EQ(engine->canvas().scale, 1.0f);
  EXPECT_FLOAT_EQ(engine->canvas().offset.x, 260.0f);
  Element& root = scene("S", [](Element&) {});
  Element* corner = box(root, "Corner", {25, 775}, {50, 50});  // top-left of the canvas
  corner->add<Clicker>(&log, "corner");
  // Canvas point (25, 775) on screen: x = 260 + 25 = 285, y = 800 - 775 = 25.
  down({285, 25});
  up({285, 25});
  frame();
  EXPECT_EQ(take(), (Log{"corner:click"}));
}

TEST_F(InputTest, DriverTapsAndDragsElements) {
  struct Drop : Behaviour, IDropHandler {
    int drops = 0;
    void OnDrop(PointerEventData&) override { ++drops; }
  };
  Element& root = scene("S", [](Element&) {});
  Element* tile = box(root, "Tile", {100, 100}, {60, 60});
  tile->add<Handler>(&log, "tile");
  Element* cell = box(root, "Cell", {300, 500}, {60, 60});
  auto* drop = cell->add<Drop>();
  Element* covered = box(root, "Covered", {100, 300}, {40, 40});
  // Added after Covered and larger, so it lies in front of the whole of it.
  box(root, "Cover", {100, 300}, {80, 80});
  // Tap and DragPath step the frames they need, which is why the log is checked without a call to
  // frame().
  ASSERT_TRUE(Tap(*engine, *tile));
  EXPECT_EQ(take(), (Log{"tile:down", "tile:up", "tile:click"}));
  EXPECT_FALSE(Tap(*engine, *covered)) << "something in front takes the tap";
  // The drop goes to the element under the pointer at release, not to the one being dragged; Tile
  // itself never moves.
  DragPath(*engine, ScreenCenter(*tile), ScreenCenter(*cell));
  EXPECT_EQ(take(), (Log{"tile:down", "tile:begin", "tile:drag", "tile:up", "tile:end"}));
  EXPECT_EQ(drop->drops, 1);
}

TEST_F(InputTest, HoverEnterExitAndWheelBubble) {
  struct Hover : Behaviour, IPointerEnterHandler, IPointerExitHandler, IScrollHandler {
    Hover(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void OnPointerEnter(PointerEventData&) override { log->push_back(name + ":enter"); }
    void OnPointerExit(PointerEventData&) override { log->push_back(name + ":exit"); }
    void OnScroll(PointerEventData& d) override {
      log->push_back(name + ":scroll" + std::to_string(int(d.scrollDelta.y)));
    }
    Log* log;
    std::string name;
  };
  Element& root = scene("S", [](Element&) {});
  Element* list = box(root, "List", {240, 400}, {400, 400});
  list->add<Hover>(&log, "list");
  Element* row = box(*list, "Row", {200, 200}, {100, 50});
  row->add<Hover>(&log, "row");
  move(centre(row));
  frame();
  // Entering a nested element also enters its ancestors, outermost first.
  EXPECT_EQ(take(), (Log{"list:enter", "row:enter"}));
  // Row reaches only 25 units below its centre and List 200, so the pointer leaves Row while List
  // gets neither an exit nor a second enter.
  move(centre(row) + Vec2{0, 100});  // still over the list
  frame();
  EXPECT_EQ(take(), (Log{"row:exit"}));
  // The wheel event is placed on Row although the pointer last moved off it. No row:enter is
  // logged, so hover follows moves and not the wheel's position.
  InputEvent wheel = InputEvent::Pointer(InputEvent::Type::Wheel, centre(row));
  wheel.wheel = {0, -3};
  engine->inject(wheel);
  frame();
  EXPECT_EQ(take(), (Log{"row:scroll-3"})) << "the nearest scroll handler only";
  move({2, 2});
  frame();
  EXPECT_EQ(take(), (Log{"list:exit"}));
}

TEST_F(InputTest, BackKeyIsEscapeForOneFrame) {
  scene("S", [](Element&) {});
  engine->inject(InputEvent::KeyEvent(InputEvent::Type::KeyDown, Key::Escape));
  frame();
  EXPECT_TRUE(Input::backPressed());
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  // The key is still held here: backPressed is true only in the frame of the press, while GetKey
  // stays true until the key-up arrives.
  frame();
  EXPECT_FALSE(Input::backPressed());
  engine->inject(InputEvent::KeyEvent(InputEvent::Type::KeyUp, Key::Escape));
  frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

}  // namespace
}  // namespace lv::test
