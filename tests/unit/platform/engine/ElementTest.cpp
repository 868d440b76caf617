/*
 * Checks the element tree: how anchors, pivot, scale and rotation turn into world rects, how
 * children are found and ordered, and how components are looked up along the tree. Each test
 * builds a small tree under the root of an empty scene and reads results straight after changing
 * it, without stepping a frame, so layout and lookups must be up to date on demand. The last tests
 * press buttons directly, without pointer input, to check canvas groups and listeners.
 */
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Graphic.h"
#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

// Absolute tolerance in canvas units; float rounding on coordinates in the hundreds stays well
// below it.
constexpr float kTol = 1e-3f;

void expectRect(const Rect& r, Rect want) {
  EXPECT_NEAR(r.x, want.x, kTol);
  EXPECT_NEAR(r.y, want.y, kTol);
  EXPECT_NEAR(r.w, want.w, kTol);
  EXPECT_NEAR(r.h, want.h, kTol);
}

struct RectCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect world;  // inside a 400 x 200 parent whose lower-left corner is at (40, 300)
};

class RectLayout : public EngineTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, WorldRectFollowsAnchorsPivotAndOffsets) {
  const RectCase& c = GetParam();
  Element& root = scene("S", [](Element&) {});
  Element* parent = root.AddChild("Parent");
  // With anchors and pivot at zero, anchoredPosition is the parent's lower-left corner, which
  // keeps the expected rects easy to work out.
  parent->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({40, 300}).setSizeDelta({400, 200});
  Element* e = parent->AddChild("E");
  e->setAnchors(c.anchorMin, c.anchorMax).setPivot(c.pivot).setAnchoredPosition(c.anchoredPosition);
  e->setSizeDelta(c.sizeDelta);
  expectRect(e->worldRect(), c.world);
}

// Top-left case: the anchor point is (40, 500), the offset moves it to (50, 480), and a pivot on
// the top edge puts the bottom at 480 - 30 = 450. Stretched case: the size is the parent's plus
// sizeDelta, 400 - 20 by 200 - 10, centred in the parent. Tests are named by index because the
// labels contain spaces and commas, which gtest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        RectCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {190, 375, 100, 50}},
        RectCase{"top-left corner, pivot top-left, moved down",
                 {0, 1},
                 {0, 1},
                 {0, 1},
                 {10, -20},
                 {50, 30},
                 {50, 450, 50, 30}},
        RectCase{
            "stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, {50, 305, 380, 190}},
        RectCase{"horizontal stretch at the bottom",
                 {0, 0},
                 {1, 0},
                 {.5f, 0},
                 {0, 5},
                 {0, 40},
                 {40, 305, 400, 40}},
        RectCase{"pivot right, anchor right",
                 {1, .5f},
                 {1, .5f},
                 {1, .5f},
                 {-5, 0},
                 {60, 20},
                 {375, 390, 60, 20}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(EngineTest, OffsetsMatchSizeDeltaAndAnchoredPosition) {
  Element& root = scene("S", [](Element&) {});
  Element* e = root.AddChild("E");
  // Off-centre on purpose: the pivot enters the conversion between the offsets and sizeDelta with
  // anchoredPosition, and the offsets must still read back unchanged.
  e->setPivot({0.25f, 0.75f});
  e->stretch({10, 20}, {-30, -40});
  EXPECT_NEAR(e->rt.offsetMin().x, 10, kTol);
  EXPECT_NEAR(e->rt.offsetMin().y, 20, kTol);
  EXPECT_NEAR(e->rt.offsetMax().x, -30, kTol);
  EXPECT_NEAR(e->rt.offsetMax().y, -40, kTol);
  // 480 x 800 canvas minus the insets.
  expectRect(e->worldRect(), {10, 20, 440, 740});
  EXPECT_NEAR(e->size().x, 440, kTol);
}

TEST_F(EngineTest, ScaleAndRotationApplyAroundThePivot) {
  Element& root = scene("S", [](Element&) {});
  Element* e = root.AddChild("E");
  e->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({100, 100}).setSizeDelta({40, 20});
  e->rt.localScale = {2, 2};
  expectRect(e->worldRect(), {100, 100, 80, 40});
  e->rt.localScale = {1, 1};
  e->rt.localRotation = 90;  // counter-clockwise about the lower-left pivot
  // The world rect is the axis-aligned box around the turned element: the 40 wide edge now points
  // up and the 20 high edge points left from x = 100, which gives x 80 to 100 and y 100 to 140.
  expectRect(e->worldRect(), {80, 100, 20, 40});
  Element* child = e->AddChild("C");  // centred in its parent: follows the rotation
  child->setSizeDelta({0, 0});
  // The parent's centre is (20, 10) from its pivot; turned by 90 degrees that is (-10, 20), so the
  // child lands at (90, 120).
  EXPECT_NEAR(child->position().x, 90, kTol);
  EXPECT_NEAR(child->position().y, 120, kTol);
}

TEST_F(EngineTest, SetPositionAndWorldPositionStaysAcrossParents) {
  Element& root = scene("S", [](Element&) {});
  Element* a = root.AddChild("A");
  a->setAnchoredPosition({50, 0});
  a->rt.localScale = {2, 2};
  Element* b = root.AddChild("B");
  b->setAnchoredPosition({-100, 30});
  Element* item = a->AddChild("Item");
  item->setPosition({300, 500});
  EXPECT_NEAR(item->position().x, 300, kTol);
  EXPECT_NEAR(item->position().y, 500, kTol);
  const Rect before = item->worldRect();
  // Item leaves a parent scaled by 2 for an unscaled one. To keep its world rect, the factor 2 has
  // to move into its own local values, which is why the next move doubles the width.
  item->SetParent(b, true);
  expectRect(item->worldRect(), before);
  item->SetParent(a, false);  // keeps local values: world doubles in size again
  EXPECT_NEAR(item->worldRect().w, before.w * 2, kTol);
}

TEST_F(EngineTest, FindByPathChildrenAndSiblingOrder) {
  Element& root = scene("S", [](Element&) {});
  Element* a = root.AddChild("A");
  Element* b = a->AddChild("B");
  Element* c1 = b->AddChild("C");
  Element* c2 = b->AddChild("C");
  Element* d = b->AddChild("D");
  d->SetActive(false);
  EXPECT_EQ(root.find("A/B/C"), c1);  // first of equal names
  EXPECT_EQ(root.find("A/B/D"), d);   // inactive ones are found too
  EXPECT_EQ(root.find("A/X"), nullptr);
  EXPECT_EQ(root.find("A/B/C/Z"), nullptr);
  EXPECT_EQ(SceneManager::Find("A/B"), b);
  // The path begins with the root's name, while the paths given to find start below the root. Both
  // C elements share this path, so it does not identify an element.
  EXPECT_EQ(c2->path(), "S/A/B/C");

  EXPECT_EQ(b->child(1), c2);
  EXPECT_EQ(b->child(9), nullptr);
  // The order becomes C2, D, C1; after D moves to the front it is D, C2, C1, and the clamped index
  // then gives D, C1, C2.
  c1->SetAsLastSibling();
  EXPECT_EQ(b->child(0), c2);
  EXPECT_EQ(b->child(2), c1);
  EXPECT_EQ(c1->GetSiblingIndex(), 2);
  d->SetAsFirstSibling();
  EXPECT_EQ(d->GetSiblingIndex(), 0);
  c2->SetSiblingIndex(99);  // clamped
  EXPECT_EQ(b->child(2), c2);
}

TEST_F(EngineTest, ComponentsByTypeOnElementsAndInChildren) {
  Element& root = scene("S", [](Element&) {});
  Element* panel = root.AddChild("Panel");
  auto* group = panel->add<CanvasGroup>();
  Element* row = panel->AddChild("Row");
  auto* b1 = row->add<Button>();
  Element* hidden = panel->AddChild("Hidden");
  auto* b2 = hidden->add<Button>();
  hidden->SetActive(false);

  EXPECT_EQ(panel->get<CanvasGroup>(), group);
  EXPECT_EQ(panel->get<Button>(), nullptr);
  EXPECT_EQ(b1->get<Button>(), b1);
  EXPECT_EQ(panel->getInChildren<Button>(), b1);
  // Inactive elements are skipped unless true is passed, so the button on Hidden is missing here.
  EXPECT_EQ(panel->getAllInChildren<Button>().size(), 1u);
  EXPECT_EQ(panel->getAllInChildren<Button>(true), (std::vector<Button*>{b1, b2}));
  EXPECT_EQ(row->getInParent<CanvasGroup>(), group);
  // Base-class lookups work too.
  EXPECT_EQ(row->get<Behaviour>(), b1);
}

TEST_F(EngineTest, CanvasGroupsMultiplyAndGateInteraction) {
  Element& root = scene("S", [](Element&) {});
  Element* outer = root.AddChild("Outer");
  auto* g1 = outer->add<CanvasGroup>();
  g1->alpha = 0.5f;
  Element* inner = outer->AddChild("Inner");
  auto* g2 = inner->add<CanvasGroup>();
  g2->alpha = 0.5f;
  auto* button = inner->AddChild("Button")->add<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  EXPECT_FLOAT_EQ(button->element()->groupAlpha(), 0.25f);
  button->Press();
  // The outer group alone blocks the press, although the inner group and the button are still
  // interactable.
  g1->interactable = false;
  button->Press();
  EXPECT_EQ(clicks, 1);
  // g1 stays non-interactable from here on; the click that follows counts only because the walk up
  // no longer reaches it.
  g2->ignoreParentGroups = true;  // stops at the inner group
  EXPECT_FLOAT_EQ(button->element()->groupAlpha(), 0.5f);
  button->Press();
  EXPECT_EQ(clicks, 2);
  button->interactable = false;
  button->Press();
  EXPECT_EQ(clicks, 2);
}

TEST_F(EngineTest, ButtonListenersCanBeRemoved) {
  Element& root = scene("S", [](Element&) {});
  auto* button = root.AddChild("B")->add<Button>();
  std::vector<int> calls;
  // The returned handle is what RemoveListener needs to pick out this one listener.
  const auto first = button->onClick.AddListener([&] { calls.push_back(1); });
  button->onClick.AddListener([&] { calls.push_back(2); });
  button->Press();
  button->onClick.RemoveListener(first);
  button->Press();
  button->onClick.RemoveAllListeners();
  button->Press();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

}  // namespace
}  // namespace lv::test
