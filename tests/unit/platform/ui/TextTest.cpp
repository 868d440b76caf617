#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Fonts.h"
#include "platform/render/SdlBackends.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

TextKey Key(const std::string& text, int wrap = 0, bool rich = false) {
  TextKey k;
  k.text = text;
  k.pixelSize = 20;
  k.wrapWidth = wrap;
  k.richText = rich;
  return k;
}

TEST(TextLayout, WrapsAtWordsAndBreaksWordsTooLongForALine) {
  const int longest = TextRenderer::Measure(Key("three")).width;
  struct Case {
    std::string text;
    int wrap;
    int lines;
  } cases[] = {
      {"one two three", 0, 1},     {"one two three", longest + 2, 3}, {"one\ntwo", 0, 2},
      {"one two three", 10000, 1}, {"ŞŞŞŞŞŞŞŞŞŞŞŞ", 40, 0},  // checked below: several lines, each within the
                                                             // width
  };
  for (const auto& c : cases) {
    const TextSize s = TextRenderer::Measure(Key(c.text, c.wrap));
    if (c.lines) {
      EXPECT_EQ(s.lines, c.lines) << c.text << " at " << c.wrap;
    }
    if (c.wrap) {
      EXPECT_LE(s.width, std::max(c.wrap, longest + 2)) << c.text;
    }
  }
  const TextSize broken = TextRenderer::Measure(Key("ŞŞŞŞŞŞŞŞŞŞŞŞ", 40));
  EXPECT_GE(broken.lines, 4);
  EXPECT_LE(broken.width, 40);
}

TEST(TextLayout, TagsTakeNoRoomOnlyWhenRichTextIsOn) {
  EXPECT_EQ(TextRenderer::Measure(Key("<b></b>word", 0, true)).width,
            TextRenderer::Measure(Key("word")).width);
  EXPECT_GT(TextRenderer::Measure(Key("<b></b>word", 0, false)).width,
            TextRenderer::Measure(Key("word")).width);
}

TEST(TextLayout, EveryFaceHasTheTurkishLetters) {
  const char16_t letters[] = u"İıĞğŞşÇçÖöÜüÂâ";
  for (FontStyle st : {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic}) {
    TTF_Font* f = Fonts::Get(st, 20);
    ASSERT_NE(f, nullptr) << "face " << static_cast<int>(st) << " in " << Fonts::Directory();
    for (const char16_t* c = letters; *c; ++c)
      EXPECT_TRUE(TTF_GlyphIsProvided32(f, *c)) << static_cast<int>(*c);
  }
}

TEST(TextLayout, RenderedBlocksAreCached) {
  TextRenderer::ClearCache();
  SpritePtr a = TextRenderer::Render(Key("cached"));
  SpritePtr b = TextRenderer::Render(Key("cached"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(TextRenderer::CacheSize(), 1u);
  TextRenderer::SetCacheCapacity(2);
  TextRenderer::Render(Key("x"));
  TextRenderer::Render(Key("y"));
  EXPECT_EQ(TextRenderer::CacheSize(), 2u) << "the least recently used block goes";
  EXPECT_NE(TextRenderer::Render(Key("cached")), a);
  TextRenderer::SetCacheCapacity(1024);
  EXPECT_EQ(TextRenderer::Render(Key("")), nullptr);
}

// A started engine drawing offscreen, for texts that lay themselves out in a scene.
struct TextInScene : ::testing::Test {
  static EngineOptions Offscreen(int w = 480, int h = 800) {
    EngineOptions o;
    o.clock = std::make_shared<SteppedClock>();
    o.backend = std::make_unique<OffscreenBackend>(w, h);
    return o;
  }
  Engine engine{Offscreen()};
  void SetUp() override { engine.start(); }
};

TEST_F(TextInScene, BestFitPicksTheLargestSizeThatFits) {
  Text* t = nullptr;
  SceneManager::Register("Fit", [&](Element& root) {
    Element* e = root.AddChild("Label");
    e->setSizeDelta({120, 40});
    t = e->add<Text>("Harf Değiştir", 40);
    t->bestFit = true;
    t->minSize = 8;
    t->maxSize = 40;
    t->wrap = false;
  });
  SceneManager::LoadScene("Fit");
  engine.advance(1.0 / 60);
  ASSERT_NE(t, nullptr);
  const float size = t->shownFontSize();
  EXPECT_LT(size, 40);
  EXPECT_GT(size, 8);
  TextKey k = Key("Harf Değiştir");
  k.pixelSize = static_cast<int>(size);
  EXPECT_LE(TextRenderer::Measure(k).width, 120);
  k.pixelSize += 2;
  EXPECT_GT(TextRenderer::Measure(k).width, 120) << "not much smaller than it could be";
}

// Glyph widths do not grow in proportion to the size, so a text must be fitted in the pixels
// it is drawn in: at every screen width the drawn block lies inside the rect, and no text is
// drawn below the smallest legible size (11 px at 540 wide, scaled with the canvas).
TEST(TextAtScreenSizes, FittedInTheDrawnPixelsAndNeverBelowTheLegibleSize) {
  const struct { int w, h; } screens[] = {{480, 640}, {540, 960}, {1080, 1920}, {1440, 3200}, {2048, 1536}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    Engine engine(TextInScene::Offscreen(sc.w, sc.h));
    ASSERT_TRUE(engine.start());
    Text *fitted = nullptr, *tiny = nullptr, *tooLong = nullptr;
    SceneManager::Register("Sizes", [&](Element& root) {
      Element* a = root.AddChild("Fitted");
      a->setSizeDelta({118, 26});
      fitted = a->add<Text>("Arkadaş Ekle Şimdi", 22);
      fitted->fontStyle = FontStyle::Bold;
      fitted->bestFit = true;
      fitted->minSize = 4;
      fitted->maxSize = 22;
      fitted->wrap = false;
      Element* b = root.AddChild("Tiny");
      b->setSizeDelta({200, 30});
      tiny = b->add<Text>("12", 6);
      Element* c = root.AddChild("TooLong");
      c->setSizeDelta({60, 20});
      tooLong = c->add<Text>("Much too long for its rect", 14);
      tooLong->wrap = false;
    });
    SceneManager::LoadScene("Sizes");
    engine.advance(1.0 / 60);
    const float scale = engine.canvas().scale;
    const int smallest = static_cast<int>(std::ceil(11.f * scale * 480.f / 540.f - 0.01f));
    EXPECT_TRUE(fitted->fits());
    TextKey k = Key(fitted->shownText());
    k.style = FontStyle::Bold;
    k.pixelSize = fitted->shownPixelSize();
    const TextSize drawn = TextRenderer::Measure(k);
    EXPECT_LE(drawn.width, std::lround(118 * scale));
    EXPECT_LE(drawn.height, std::lround(26 * scale));
    EXPECT_GE(fitted->shownPixelSize(), smallest);
    EXPECT_EQ(tiny->shownPixelSize(), smallest) << "a size below the legible one is raised to it";
    EXPECT_TRUE(tiny->fits());
    EXPECT_FALSE(tooLong->fits()) << "a text running out of its rect says so";
    EXPECT_TRUE(tooLong->drawnLastFrame());
  }
}

TEST_F(TextInScene, APlayersWordsTooLongEvenAtTheirSmallestSizeAreCutWithAnEllipsis) {
  Text* t = nullptr;
  SceneManager::Register("Cut", [&](Element& root) {
    Element* e = root.AddChild("Caption");
    e->setSizeDelta({100, 24});
    t = e->add<Text>("", 14);
    t->fontStyle = FontStyle::Bold;
    t->bestFit = true;
    t->minSize = 11;
    t->maxSize = 14;
    t->wrap = false;
    t->ellipsis = true;
  });
  SceneManager::LoadScene("Cut");
  ASSERT_NE(t, nullptr);
  const std::string ellipsis = "\u2026";
  const struct {
    const char* text;
    bool cut;
  } cases[] = {
      {"Word Games", false},
      {"Crosswords", false},  // shrinks instead
      {"The Lexicon Club of Long Evening Word Puzzles", true},
      {"Şişli Çiçekçiler Ğİİİİİİİİİİİİİİİİİİİİİİİİİİ Derneği", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    const std::string shown = t->shownText();
    EXPECT_TRUE(t->fits());
    if (!c.cut) {
      EXPECT_EQ(shown, c.text);
      continue;
    }
    EXPECT_EQ(t->shownPixelSize(), 11) << "cut at its smallest size, never below";
    ASSERT_GT(shown.size(), ellipsis.size());
    ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_EQ(std::string(c.text).rfind(kept, 0), 0u) << "the start of the text";
    const std::string full = c.text;
    size_t next = kept.size();
    EXPECT_NE(static_cast<unsigned char>(full[next]) & 0xC0, 0x80u) << "no letter cut in half";
    TextKey k = Key(shown);
    k.pixelSize = 11;
    k.style = FontStyle::Bold;
    EXPECT_LE(TextRenderer::Measure(k).width, 100);
    // One more letter would not have fitted.
    while (full[next] == ' ') ++next;
    do ++next;
    while (next < full.size() && (static_cast<unsigned char>(full[next]) & 0xC0) == 0x80);
    k.text = full.substr(0, next) + ellipsis;
    EXPECT_GT(TextRenderer::Measure(k).width, 100) << "not cut shorter than it must be";
  }
  // A paragraph wraps, and is cut after its last line that fits the rect's height.
  t->wrap = true;
  t->element()->setSizeDelta({100, 60});
  t->text = "Şişli Çiçekçiler";
  EXPECT_EQ(t->shownText(), t->text) << "two lines fit";
  t->text = "one two three four five six seven eight nine ten eleven twelve thirteen";
  const std::string para = t->shownText();
  ASSERT_NE(para, t->text);
  EXPECT_EQ(para.substr(para.size() - ellipsis.size()), ellipsis);
  EXPECT_TRUE(t->fits());
  TextKey k = Key(para, 100);
  k.pixelSize = t->shownPixelSize();
  k.style = FontStyle::Bold;
  EXPECT_LE(TextRenderer::Measure(k).height, 60);
  EXPECT_GE(TextRenderer::Measure(k).lines, 2);
}

}  // namespace
}  // namespace lv
