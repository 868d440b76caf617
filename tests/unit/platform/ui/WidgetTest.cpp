#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/KeyboardFeed.h"
#include "platform/render/RichText.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace lv {
namespace {

// An engine on the null backend (480 x 800 pixels: one canvas unit per pixel) and a stepped clock.
struct WorldBase {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  Element* root = nullptr;
  WorldBase() {
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    engine->start();
    SceneManager::Register("T", [](Element&) {});
    SceneManager::LoadScene("T");
    root = engine->sceneRoot();
    frames(1);
  }
  void frames(int n, double dt = 1.0 / 60) { engine->advanceFrames(n, dt); }
  void pointer(InputEvent::Type t, Vec2 canvas) {
    engine->inject(InputEvent::Pointer(t, {canvas.x, 800 - canvas.y}));
  }
  void key(Key k) {
    engine->inject(InputEvent::KeyEvent(InputEvent::Type::KeyDown, k));
    frames(1);
    engine->inject(InputEvent::KeyEvent(InputEvent::Type::KeyUp, k));
    frames(1);
  }
};

struct World : WorldBase {};
template <class T>
struct Fixture : ::testing::Test, T {};

// ---- rich text ----------------------------------------------------------------------------------

TEST(RichText, OnlyMatchedBoldAndItalicTagsFormat) {
  using R = std::vector<TextRun>;
  struct Case {
    const char* text;
    bool rich;
    R runs;
  } cases[] = {
      {"plain", true, {{"plain"}}},
      {"a <b>bold</b> word", true, {{"a "}, {"bold", true}, {" word"}}},
      {"<b>a<i>b</i>c</b>", true, {{"a", true}, {"b", true, true}, {"c", true}}},
      {"<i><b>x</b></i>", true, {{"x", true, true}}},
      {"<b>never closed", true, {{"<b>never closed"}}},
      {"closed</b> only", true, {{"closed</b> only"}}},
      {"<color=red>red</color>", true, {{"<color=red>red</color>"}}},
      {"<B>upper</B>", true, {{"<B>upper</B>"}}},
      {"<b>a<i>b</b>c</i>", true, {{"<b>a"}, {"b</b>c", false, true}}},
      {"<b>x</b><b>y</b>", true, {{"xy", true}}},
      {"<b>name</b>", false, {{"<b>name</b>"}}},
      {"", true, {}},
      {"<b></b>", true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.text, c.rich), c.runs) << c.text;
}

// ---- scroll view ---------------------------------------------------------------------------------

struct ScrollWorld : WorldBase {
  ScrollRect* scroll = nullptr;
  Element* content = nullptr;
  // A 200 x 200 view at (100..300, 300..500) over a 200 x 1000 list anchored at its top.
  ScrollWorld() {
    Element* view = root->AddChild("View");
    view->setAnchors({0, 0}, {0, 0})
        .setPivot({0, 0})
        .setAnchoredPosition({100, 300})
        .setSizeDelta({200, 200});
    view->add<Image>();
    content = view->AddChild("Content");
    content->setAnchors({0, 1}, {1, 1})
        .setPivot({0.5f, 1})
        .setAnchoredPosition({0, 0})
        .setSizeDelta({0, 1000});
    scroll = view->add<ScrollRect>();
    scroll->content = content;
    frames(1);
  }
  float y() const { return content->rt.anchoredPosition.y; }
};

using ScrollFixture = Fixture<ScrollWorld>;

TEST_F(ScrollFixture, NormalizedPositionSpansTopToBottom) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
  scroll->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(y(), 800, 0.01);
  scroll->setVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(y(), 600, 0.01);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4);
}

TEST_F(ScrollFixture, InertiaSlowsByTheDecelerationRateWhateverTheFrameLength) {
  for (double dt : {1.0 / 60, 1.0 / 30, 1.0 / 120}) {
    content->rt.anchoredPosition = {0, 100};
    scroll->setVelocity({0, 1000});
    const int n = static_cast<int>(std::lround(1 / dt));
    frames(n, dt);
    // Continuous answer: v(t) = 1000 * 0.135^t; distance = 1000 * (0.135 - 1) / ln 0.135.
    EXPECT_NEAR(scroll->velocity().y, 135, 135 * 0.02) << dt;
    EXPECT_NEAR(y() - 100, 1000 * (0.135 - 1) / std::log(0.135), 432 * 0.01) << dt;
  }
  frames(600);
  EXPECT_EQ(scroll->velocity().y, 0) << "slow movement stops";
}

TEST_F(ScrollFixture, PulledPastAnEdgeItSpringsBackWithoutOvershoot) {
  content->rt.anchoredPosition = {0, -80};  // 80 units below the top edge
  float prev = y();
  for (int i = 0; i < 60; ++i) {
    frames(1);
    EXPECT_GE(y(), prev - 1e-3) << "moves towards the edge only";
    EXPECT_LE(y(), 0.001f) << "never beyond it";
    prev = y();
  }
  EXPECT_NEAR(y(), 0, 0.5);
  content->rt.anchoredPosition = {0, 900};  // past the bottom edge (800)
  frames(60);
  EXPECT_NEAR(y(), 800, 0.5);
}

TEST_F(ScrollFixture, DragMovesTheContentRubberBandsAndGlides) {
  scroll->setVerticalNormalizedPosition(0.5f);  // y = 400
  pointer(InputEvent::Type::PointerDown, {200, 350});
  frames(1);
  for (int i = 1; i <= 10; ++i) {
    pointer(InputEvent::Type::PointerMove, {200, 350 + 10.f * i});
    frames(1);
  }
  // Follows the pointer from where the drag began: the first 10 pixels tell a tap from a drag.
  EXPECT_NEAR(y(), 490, 0.5);
  pointer(InputEvent::Type::PointerUp, {200, 450});
  frames(1);
  const float released = y();
  EXPECT_GT(scroll->velocity().y, 100);
  frames(30);
  EXPECT_GT(y(), released + 20) << "keeps gliding after release";

  // Past the top edge the content follows less than the pointer.
  content->rt.anchoredPosition = {0, 0};
  scroll->StopMovement();
  frames(1);
  pointer(InputEvent::Type::PointerDown, {200, 450});
  frames(1);
  for (int i = 1; i <= 10; ++i) {
    pointer(InputEvent::Type::PointerMove, {200, 450 - 10.f * i});
    frames(1);
  }
  EXPECT_LT(y(), 0);
  EXPECT_GT(y(), -60) << "a 100-unit pull shows as much less";
  pointer(InputEvent::Type::PointerUp, {200, 350});
  frames(90);
  EXPECT_NEAR(y(), 0, 0.5);
}

TEST(ScrollMath, RubberDeltaGrowsSlowerThanThePull) {
  EXPECT_FLOAT_EQ(ScrollRect::RubberDelta(0, 200), 0);
  const float a = ScrollRect::RubberDelta(100, 200), b = ScrollRect::RubberDelta(400, 200);
  EXPECT_GT(a, 0);
  EXPECT_LT(a, 100);
  EXPECT_LT(b, 200) << "never more than the view";
  EXPECT_FLOAT_EQ(ScrollRect::RubberDelta(-100, 200), -a);
}

// ---- input field ----------------------------------------------------------------------------------

struct FieldWorld : WorldBase {
  InputField* field = nullptr;
  InputField* other = nullptr;
  std::string log;
  InputField* make(const std::string& name, float y) {
    Element* e = root->AddChild(name);
    e->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({20, y}).setSizeDelta({300, 40});
    e->add<Image>();
    Element* t = e->AddChild("Text");
    t->stretch();
    auto* f = e->add<InputField>();
    f->textComponent = t->add<Text>();
    f->onValueChanged.AddListener(
        [this, name](const std::string& v) { log += name + ".change(" + v + ") "; });
    f->onEndEdit.AddListener([this, name, f](const std::string& v) {
      log += name + (f->wasCanceled() ? ".cancel(" : ".end(") + v + ") ";
    });
    return f;
  }
  FieldWorld() {
    field = make("A", 400);
    other = make("B", 100);
    frames(1);
  }
  void type(const std::string& s) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = s;
    engine->inject(e);
    frames(1);
  }
  void tap(Vec2 canvas) {
    pointer(InputEvent::Type::PointerDown, canvas);
    pointer(InputEvent::Type::PointerUp, canvas);
    frames(1);
  }
};

using FieldFixture = Fixture<FieldWorld>;

TEST_F(FieldFixture, EventsComeInOrderChangeThenEnd) {
  tap({100, 420});
  ASSERT_TRUE(field->isFocused());
  type("ab");
  type("ç");
  key(Key::Backspace);
  key(Key::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(log, "A.change(ab) A.change(abç) A.change(ab) A.end(ab) ");
  EXPECT_EQ(field->textComponent->text, "ab");
}

TEST_F(FieldFixture, EscapeCancelsAndRestoresTheText) {
  field->SetTextWithoutNotify("old");
  field->ActivateInputField();
  type("er");
  key(Key::Escape);
  EXPECT_EQ(log, "A.change(older) A.change(old) A.cancel(old) ");
  EXPECT_TRUE(field->wasCanceled());
  EXPECT_EQ(field->text(), "old");
  // Escape with nothing changed cancels without a change event.
  log.clear();
  field->ActivateInputField();
  key(Key::Escape);
  EXPECT_EQ(log, "A.cancel(old) ");
}

TEST_F(FieldFixture, FocusMovesAndTapsElsewhereEndTheEdit) {
  tap({100, 420});
  type("x");
  tap({100, 120});  // the other field
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(other->isFocused());
  EXPECT_EQ(InputField::focused(), other);
  tap({400, 700});  // empty canvas
  EXPECT_FALSE(other->isFocused());
  EXPECT_EQ(log, "A.change(x) A.end(x) B.end() ");
  EXPECT_FALSE(field->wasCanceled());
}

TEST_F(FieldFixture, EditingKeysAndLimits) {
  field->characterLimit = 4;
  field->ActivateInputField();
  type("şeker");  // five characters, four fit
  EXPECT_EQ(field->text(), "şeke");
  key(Key::Home);
  key(Key::Delete);
  EXPECT_EQ(field->text(), "eke");
  key(Key::Right);
  type("\n\tZ");  // control characters never enter a one-line field
  EXPECT_EQ(field->text(), "eZke");
  field->interactable = false;
  field->DeactivateInputField();
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused()) << "a field that is not interactable does not take focus";
}

// A wrapping field (the profile text): the caret sits where the text before it ends, on the line
// the text is drawn on, at every word end and at the start of every wrapped line.
TEST_F(FieldFixture, TheCaretOfAWrappingTextFollowsItsLines) {
  Element* e = root->AddChild("Bio");
  e->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({20, 600}).setSizeDelta({200, 92});
  e->add<Image>();
  Element* t = e->AddChild("Text");
  t->stretch();
  auto* bio = e->add<InputField>();
  Text* text = t->add<Text>();
  text->fontSize = 17;
  text->wrap = true;
  text->alignment = TextAnchor::UpperLeft;
  bio->textComponent = text;
  frames(1);

  // The lines as a reader breaks them: as many words as fit 200 pixels.
  const std::vector<std::string> words = {"Kelime", "oyunlarını",     "çok",    "severim", "ve", "her",
                                          "akşam",  "arkadaşlarımla", "oynarım"};
  auto width = [](const std::string& s) {
    TextKey k;
    k.text = s;
    k.pixelSize = 17;
    return TextRenderer::Measure(k).width;
  };
  struct WordEnd {
    size_t byte;
    int line;
    int x;
    bool startsLine;
    size_t begin;
  };
  std::vector<WordEnd> ends;
  std::string all, line;
  int lines = 0;
  for (const std::string& w : words) {
    if (!line.empty() && width(line + " " + w) > 200) {
      line.clear();
      ++lines;
    }
    const bool first = line.empty();
    if (!all.empty()) all += " ";
    const size_t begin = all.size();
    all += w;
    line += (first ? "" : " ") + w;
    ends.push_back({all.size(), lines, width(line), first, begin});
  }
  ASSERT_GE(lines, 2) << "the text wraps";
  TextKey two;
  two.text = "A\nB";
  two.pixelSize = 17;
  TextKey one = two;
  one.text = "A";
  const int step = TextRenderer::Measure(two).height - TextRenderer::Measure(one).height;

  bio->SetTextWithoutNotify(all);
  bio->ActivateInputField();
  frames(1);
  EXPECT_EQ(text->alignment, TextAnchor::UpperLeft) << "a wrapping text is not laid against the right edge";
  Element* caret = t->find("Caret");
  ASSERT_NE(caret, nullptr);
  const Rect area = engine->screenRect(*t);
  auto check = [&](size_t byte, int line, int x, const char* what) {
    bio->setCaretPosition(byte);
    const Rect c = engine->screenRect(*caret);
    SCOPED_TRACE(std::string(what) + " at byte " + std::to_string(byte));
    EXPECT_NEAR(c.x - area.x, x, 1.5);
    const float middle = c.y + c.h / 2 - area.y;
    EXPECT_GT(middle, line * step) << "line " << line;
    EXPECT_LT(middle, (line + 1) * step) << "line " << line;
  };
  for (const WordEnd& w : ends) {
    check(w.byte, w.line, w.x, "a word's end");
    if (w.startsLine) check(w.begin, w.line, 0, "a line's start");
  }
}

// A wrapping text taller than its field moves up while edited so that the caret's line is in
// view, and shows its start again when the caret goes back or the edit ends.
TEST_F(FieldFixture, AWrappingTextTallerThanItsFieldScrollsWithTheCaret) {
  Element* e = root->AddChild("Bio");
  e->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({20, 600}).setSizeDelta({200, 44});
  e->add<Image>();
  Element* t = e->AddChild("Text");
  t->stretch();
  auto* bio = e->add<InputField>();
  Text* text = t->add<Text>();
  text->fontSize = 17;
  text->wrap = true;
  text->alignment = TextAnchor::UpperLeft;
  bio->textComponent = text;
  frames(1);
  bio->SetTextWithoutNotify(
      "Kelime oyunlarını çok severim ve her akşam arkadaşlarımla oynarım, bazen de tek başıma");
  bio->ActivateInputField();
  frames(1);
  const Rect field = engine->screenRect(*e);
  Element* caret = t->find("Caret");
  ASSERT_NE(caret, nullptr);
  auto caretInField = [&] {
    const Rect c = engine->screenRect(*caret);  // a little taller than the glyphs it stands by
    return c.y >= field.y - 2 && c.y + c.h <= field.y + field.h + 2;
  };
  EXPECT_TRUE(caretInField()) << "the caret at the end, on the last line";
  EXPECT_LT(engine->screenRect(*t).y, field.y - 17) << "the text moved up";

  bio->setCaretPosition(0);
  frames(1);
  EXPECT_TRUE(caretInField()) << "the caret at the start, on the first line";
  EXPECT_NEAR(engine->screenRect(*t).y, field.y, 0.5f);

  bio->setCaretPosition(bio->text().size());
  frames(1);
  bio->DeactivateInputField();
  frames(1);
  EXPECT_NEAR(engine->screenRect(*t).y, field.y, 0.5f) << "not edited: from its start";
}

// Edits that arrive together (the browser page's input element: an autocorrection is its
// backspaces and new text at once) reach the field as they were made, a frame's share a frame.
TEST_F(FieldFixture, TypingFedAllAtOnceLandsInTheOrderItWasMade) {
  struct Case {
    std::vector<std::string> edits;  // "<BS>", "<RET>" or text
    std::string text;
    bool focused;
  };
  const Case cases[] = {
      {{"teh", "<BS>", "<BS>", "he"}, "the", true},
      {{"ab", "<BS>", "<BS>", "<BS>", "ç", "ş"}, "çş", true},
      {{"hi", "<RET>"}, "hi", false},
  };
  for (const Case& c : cases) {
    field->SetTextWithoutNotify("");
    field->ActivateInputField();
    KeyboardFeed feed;
    for (const std::string& e : c.edits) {
      if (e == "<BS>")
        feed.key(Key::Backspace);
      else if (e == "<RET>")
        feed.key(Key::Return);
      else
        feed.text(e);
    }
    for (int guard = 0; !feed.empty() && guard < 20; ++guard) {
      std::vector<InputEvent> share;
      feed.drain(share);
      for (InputEvent& e : share) engine->inject(std::move(e));
      frames(1);
    }
    EXPECT_EQ(field->text(), c.text) << c.edits.front();
    EXPECT_EQ(field->isFocused(), c.focused) << c.edits.front();
    field->DeactivateInputField();
  }
}

// ---- toggles ----------------------------------------------------------------------------------

TEST(ToggleGroup, ExactlyOneStaysOn) {
  World w;
  auto* group = w.root->add<ToggleGroup>();
  std::vector<Toggle*> t;
  std::string log;
  for (int i = 0; i < 3; ++i) {
    Element* e = w.root->AddChild("T" + std::to_string(i));
    e->setAnchors({0, 0}, {0, 0})
        .setPivot({0, 0})
        .setAnchoredPosition({10.f + 100 * i, 10})
        .setSizeDelta({80, 80});
    e->add<Image>();
    Element* check = e->AddChild("Check");
    auto* tg = e->add<Toggle>();
    tg->graphic = check;
    tg->setGroup(group);
    tg->onValueChanged.AddListener([&log, i](bool on) { log += std::to_string(i) + (on ? "+" : "-"); });
    t.push_back(tg);
  }
  w.frames(1);
  group->EnsureValidState();
  EXPECT_TRUE(t[0]->isOn());
  auto tap = [&](int i) {
    const Vec2 p{50.f + 100 * i, 800 - 50.f};
    w.engine->inject(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    w.engine->inject(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    w.frames(1);
  };
  tap(2);
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[2]->isOn());
  EXPECT_FALSE(t[0]->graphic->activeSelf());
  tap(2);  // the one that is on cannot be tapped off
  EXPECT_TRUE(t[2]->isOn());
  t[2]->setIsOn(false);
  EXPECT_TRUE(t[2]->isOn());
  t[1]->setIsOn(true);
  int on = 0;
  for (auto* x : t) on += x->isOn() ? 1 : 0;
  EXPECT_EQ(on, 1);
  EXPECT_EQ(log, "0+0-2+2-1+") << "the others go off before the new one reports on";
  group->allowSwitchOff = true;
  tap(1);
  EXPECT_FALSE(group->AnyTogglesOn());
}

// ---- layout ---------------------------------------------------------------------------------------

TEST(Layout, GridPlacesActiveChildrenRowByRow) {
  World w;
  Element* grid = w.root->AddChild("Grid");
  grid->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({15, 100}).setSizeDelta({450, 450});
  auto* g = grid->add<GridLayoutGroup>();
  g->cellSize = {50, 50};
  for (int i = 0; i < 81; ++i) grid->AddChild("C" + std::to_string(i));
  grid->AddChild("Off")->SetActive(false);
  w.frames(1);
  int cols = 0, rows = 0;
  g->gridSize(cols, rows);
  EXPECT_EQ(cols, 9);
  EXPECT_EQ(rows, 9);
  const Rect first = grid->child(0)->worldRect(), tenth = grid->child(10)->worldRect();
  EXPECT_NEAR(first.x, 15, 0.01);
  EXPECT_NEAR(first.y + first.h, 550, 0.01) << "starts at the upper left";
  EXPECT_NEAR(tenth.x, 65, 0.01) << "second row, second column";
  EXPECT_NEAR(tenth.y, 450, 0.01);
}

TEST(Layout, AspectRatioFitterFitsInsideTheParent) {
  World w;
  Element* frame = w.root->AddChild("Frame");
  frame->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setSizeDelta({400, 300});
  Element* board = frame->AddChild("Board");
  auto* f = board->add<AspectRatioFitter>();
  f->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
  f->aspectRatio = 1;
  w.frames(1);
  EXPECT_NEAR(board->size().x, 300, 0.01);
  EXPECT_NEAR(board->size().y, 300, 0.01);
  EXPECT_NEAR(board->worldRect().x, 50, 0.01) << "centred";
  f->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
  w.frames(1);
  EXPECT_NEAR(board->size().x, 400, 0.01);
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

TEST(ButtonTint, FollowsHoverPressAndDisabledOverTheGraphicsOwnColour) {
  World w;
  Element* e = w.root->AddChild("B");
  e->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({0, 0}).setSizeDelta({100, 100});
  auto* img = e->add<Image>();
  img->color = Color(1, 0, 0.5f, 1);
  auto* button = e->add<Button>();
  auto* tint = e->add<ButtonTint>();
  tint->fadeDuration = 0;
  w.frames(1);
  EXPECT_EQ(tint->state(), ButtonTint::State::Normal);
  w.pointer(InputEvent::Type::PointerMove, {50, 50});
  w.frames(1);
  EXPECT_EQ(tint->state(), ButtonTint::State::Highlighted);
  w.pointer(InputEvent::Type::PointerDown, {50, 50});
  w.frames(1);
  EXPECT_EQ(tint->state(), ButtonTint::State::Pressed);
  EXPECT_EQ(img->stateTint, tint->pressedColor);
  w.pointer(InputEvent::Type::PointerUp, {50, 50});
  button->interactable = false;
  w.frames(1);
  EXPECT_EQ(tint->state(), ButtonTint::State::Disabled);
  EXPECT_EQ(img->stateTint, tint->disabledColor);
  EXPECT_EQ(img->color, Color(1, 0, 0.5f, 1)) << "the game's colour is kept";
  w.pointer(InputEvent::Type::PointerMove, {300, 300});
  button->interactable = true;
  w.frames(1);
  EXPECT_EQ(img->stateTint, tint->normalColor);
}

}  // namespace
}  // namespace lv
