#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"

namespace lv {
namespace {

using namespace kit;

// An engine on the null backend (480 x 800 pixels, one canvas unit per pixel) with a 400 x 300
// parent whose lower-left corner is at (40, 100).
struct KitWorld : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  Element* parent = nullptr;
  void SetUp() override {
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    engine->start();
    SceneManager::Register("Kit", [](Element&) {});
    SceneManager::LoadScene("Kit");
    parent = engine->sceneRoot()->AddChild("Parent");
    parent->setAnchors({0, 0}, {0, 0})
        .setPivot({0, 0})
        .setAnchoredPosition({40, 100})
        .setSizeDelta({400, 300});
    frames(1);
  }
  void frames(int n) { engine->advanceFrames(n, 1.0 / 60); }
};

void ExpectRect(const Rect& r, Rect want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 0.01) << what;
  EXPECT_NEAR(r.y, want.y, 0.01) << what;
  EXPECT_NEAR(r.w, want.w, 0.01) << what;
  EXPECT_NEAR(r.h, want.h, 0.01) << what;
}

TEST_F(KitWorld, PlacesLieWhereTheirNamesSay) {
  struct Case {
    const char* what;
    At at;
    Rect want;  // canvas units; the parent spans x 40..440, y 100..400
  };
  const Case cases[] = {
      {"centre", Center({10, -20}, {100, 40}), {200, 210, 100, 40}},
      {"top anchor", Anchored(kTop, {0, -10}, {80, 20}), {200, 370, 80, 20}},
      {"lower-right anchor", Anchored(kBottomRight, {-5, 5}, {50, 30}), {385, 105, 50, 30}},
      {"left anchor, centred pivot", Anchored(kLeft, {30, 0}, {60, 20}).pivotAt(kCenter), {40, 240, 60, 20}},
      {"inset fill", Fill({10, 20}, {-30, -40}), {50, 120, 360, 240}},
      {"span", Span({0.25f, 0}, {0.5f, 1}, {2, 4}, {-2, -4}), {142, 104, 96, 292}},
      {"top strip", TopStrip(-10, 50), {40, 340, 400, 50}},
      {"bottom strip", BottomStrip(20, 30), {40, 120, 400, 30}},
  };
  for (const Case& c : cases) ExpectRect(Place(*parent, c.what, c.at)->worldRect(), c.want, c.what);
}

TEST_F(KitWorld, LabelsFitTheirRectDownToHalfTheirSizeAndParagraphsWrap) {
  Text* fitted = Label(*parent, "Name", Center({}, {200, 30}), {.size = 26, .style = FontStyle::Bold}, "x");
  EXPECT_TRUE(fitted->bestFit);
  EXPECT_FALSE(fitted->wrap);
  EXPECT_FALSE(fitted->richText) << "names are shown as written";
  EXPECT_FLOAT_EQ(fitted->maxSize, 26);
  EXPECT_FLOAT_EQ(fitted->minSize, 13);
  EXPECT_EQ(fitted->fontStyle, FontStyle::Bold);

  Text* paragraph = Label(*parent, "Body", Fill(), {.size = 18, .wrap = true, .fit = false});
  EXPECT_TRUE(paragraph->wrap);
  EXPECT_FALSE(paragraph->bestFit);
  EXPECT_FLOAT_EQ(paragraph->fontSize, 18);

  Text* caption = Caption(*parent, {.size = 20}, "OK", {8, 0}, {-8, 0});
  EXPECT_EQ(caption->element()->name(), "Text");
  ExpectRect(caption->element()->worldRect(), {48, 100, 384, 300}, "caption inset");
}

TEST_F(KitWorld, AButtonTakesTheTapThroughItsDecorationsAndADimSwallowsTouches) {
  int clicks = 0;
  Button* play = MakeButton(*parent, "ButtonPlay", Center({}, {200, 80}), {.sprite = "button_primary"},
                            [&] { ++clicks; });
  Picture(*play->element(), "Icon", Center({}, {40, 40}), "icon_play");  // lies over the button's centre
  frames(1);
  ASSERT_TRUE(Tap(*engine, *play->element()));
  EXPECT_EQ(clicks, 1) << "a decoration does not take the button's touch";

  Dim(*parent);
  frames(1);
  EXPECT_FALSE(IsHittable(*play->element())) << "the dim lies over the button";
}

TEST_F(KitWorld, InputShowsItsPlaceholderOnlyWhileEmpty) {
  InputField* field =
      AddInputField(*parent, "Name", Center({}, {300, 50}), {.characterLimit = 12}, "Your name");
  frames(1);
  Element* placeholder = field->element()->find("Placeholder");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(placeholder->activeSelf());
  EXPECT_EQ(field->characterLimit, 12);
  field->setText("Ayşe");
  frames(1);
  EXPECT_FALSE(placeholder->activeSelf());
  EXPECT_EQ(field->textComponent->text, "Ayşe");
}

TEST_F(KitWorld, RowsStackFromTheTopOfAScrollListThatScrollsOverAllOfThem) {
  ScrollList list = AddScrollList(*parent, "List", Fill(), "Rows");
  EXPECT_EQ(list.scroll->content, list.content);
  EXPECT_EQ(list.content->name(), "Rows");
  const Prefab tall = RowTemplate(120, [](Element& row) { Picture(row, "panel"); });
  const Prefab short_ = RowTemplate(60, {});
  Instantiate(tall, *list.content, "A");
  Instantiate(short_, *list.content, "Hidden")->SetActive(false);
  Instantiate(short_, *list.content, "B");
  Instantiate(tall, *list.content, "C");
  StackRows(*list.content, 10);
  frames(1);

  EXPECT_NEAR(list.content->size().y, 120 + 10 + 60 + 10 + 120, 0.01) << "the hidden row takes no room";
  ExpectRect(list.content->find("A")->worldRect(), {40, 280, 400, 120}, "first row at the top");
  ExpectRect(list.content->find("B")->worldRect(), {40, 210, 400, 60}, "second row under it");
  ExpectRect(list.content->find("C")->worldRect(), {40, 80, 400, 120}, "third row past the view's bottom");

  // The content is taller than the view, so the list scrolls down to its last row.
  list.scroll->setVerticalNormalizedPosition(0);
  frames(1);
  EXPECT_NEAR(list.content->find("C")->worldRect().y, 100, 0.5);
}

}  // namespace
}  // namespace lv
