// The one UTF-8 code of the client: what the strict decoder refuses, the encoder's stand-in for
// values that are no character, and stepping through text that holds invalid bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/Utf8.h"

namespace lv {
namespace {

TEST(Utf8, DecodesStrictly) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string units;  // empty: refused
  } cases[] = {
      {"ASCII", "AZ", u"AZ"},
      {"two bytes", "\xC4\xB0", u"\u0130"},        // İ
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},  // €
      {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"overlong two bytes", "\xC0\xAF", u""},
      {"overlong three bytes", "\xE0\x80\xAF", u""},
      {"an encoded surrogate", "\xED\xA0\x80", u""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u""},
      {"truncated", "A\xE2\x82", u""},
      {"a continuation byte alone", "\x80", u""},
      {"a byte that starts nothing", "\xFF", u""},
  };
  for (const auto& c : cases) {
    std::u16string out;
    EXPECT_EQ(Utf8ToUtf16(c.bytes, out), !c.units.empty()) << c.what;
    EXPECT_EQ(out, c.units) << c.what;
  }
}

TEST(Utf8, EncodesAndWritesAStandInForWhatIsNoCharacter) {
  EXPECT_EQ(Utf16ToUtf8(u"I\u0130\U0001F600"), "I\xC4\xB0\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx") << "unpaired surrogate";
  for (char32_t bad : {char32_t(0xDC00), char32_t(0x110000)}) {
    std::string out;
    AppendUtf8(out, bad);
    EXPECT_EQ(out, "\xEF\xBF\xBD");
  }
}

TEST(Utf8, StepsThroughTextCharacterByCharacterLosingNoByte) {
  // "aİ", a stray continuation byte, "€", a truncated sequence at the end.
  const std::string text = "a\xC4\xB0\x80\xE2\x82\xAC\xF0\x9F";
  const std::vector<size_t> starts = {0, 1, 3, 4, 7, 8};
  std::vector<size_t> forward;
  for (size_t i = 0; i < text.size(); i += Utf8CharLength(text, i)) forward.push_back(i);
  EXPECT_EQ(forward, starts);
  std::vector<size_t> backward;
  for (size_t i = text.size(); i > 0;) backward.insert(backward.begin(), i = Utf8PreviousChar(text, i));
  EXPECT_EQ(backward, starts);
  EXPECT_EQ(Utf8CharCount(text), starts.size());
  EXPECT_EQ(Utf8CharLength(text, text.size()), 0u);
  EXPECT_EQ(Utf8PreviousChar(text, 0), 0u);
}

}  // namespace
}  // namespace lv
