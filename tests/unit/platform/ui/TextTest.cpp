#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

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
  static EngineOptions Offscreen() {
    EngineOptions o;
    o.clock = std::make_shared<SteppedClock>();
    o.backend = std::make_unique<OffscreenBackend>(480, 800);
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

TEST_F(TextInScene, AOneLineLabelTooLongEvenAtItsSmallestSizeIsCutWithAnEllipsis) {
  Text* t = nullptr;
  SceneManager::Register("Cut", [&](Element& root) {
    Element* e = root.AddChild("Caption");
    e->setSizeDelta({100, 24});
    t = e->add<Text>("", 14);
    t->fontStyle = FontStyle::Bold;
    t->bestFit = true;
    t->minSize = 7;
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
      {"Crosswords Daily", false},  // shrinks instead
      {"The Lexicon Club of Long Evening Word Puzzles", true},
      {"Şişli Çiçekçiler Ğİİİİİİİİİİİİİİİİİİİİİİİİİİ Derneği", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    const std::string shown = t->shownText();
    if (!c.cut) {
      EXPECT_EQ(shown, c.text);
      continue;
    }
    ASSERT_GT(shown.size(), ellipsis.size());
    ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_EQ(std::string(c.text).rfind(kept, 0), 0u) << "the start of the text";
    const std::string full = c.text;
    size_t next = kept.size();
    EXPECT_NE(static_cast<unsigned char>(full[next]) & 0xC0, 0x80u) << "no letter cut in half";
    TextKey k = Key(shown);
    k.pixelSize = 7;
    k.style = FontStyle::Bold;
    EXPECT_LE(TextRenderer::Measure(k).width, 100);
    // One more letter would not have fitted.
    while (full[next] == ' ') ++next;
    do ++next;
    while (next < full.size() && (static_cast<unsigned char>(full[next]) & 0xC0) == 0x80);
    k.text = full.substr(0, next) + ellipsis;
    EXPECT_GT(TextRenderer::Measure(k).width, 100) << "not cut shorter than it must be";
  }
  t->wrap = true;  // a paragraph wraps instead
  EXPECT_EQ(t->shownText(), t->text);
}

}  // namespace
}  // namespace lv
