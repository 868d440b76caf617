/*
 * Conversions in both directions work one code point at a time: DecodeUtf8 feeds the UTF-16
 * writer, and AppendUtf8 takes what Utf16ToUtf8 has paired up. The two directions treat bad input
 * differently: decoding stops at the first bad sequence, while encoding substitutes and goes on.
 * The stepping functions all rest on Utf8CharLength, so forward steps, backward steps and counts
 * agree on malformed text too.
 */
#include "platform/services/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace lv {

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
  // Enough room for any input: one to three bytes give one unit, four bytes give two.
  out.resize(in.size());
  size_t n = Utf8ToUtf16(in, out.data());
  if (n == kInvalidUtf8) {
    out.clear();
    return false;
  }
  out.resize(n);
  return true;
}

size_t Utf8ToUtf16(std::string_view in, char16_t* out) {
  char16_t* const start = out;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    uint32_t cp = DecodeUtf8(p, end);
    if (cp == kInvalidCodePoint) return kInvalidUtf8;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200,
      // give 0xDE00.
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
  }
  return static_cast<size_t>(out - start);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size() * 2);
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    // A surrogate without its partner fails this test and reaches AppendUtf8 alone, which replaces
    // it.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

size_t Utf8CharLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* p = begin + pos;
  // A failed decode may have moved p over several bytes, so its position is not used.
  if (DecodeUtf8(p, begin + text.size()) == kInvalidCodePoint) return 1;
  return static_cast<size_t>(p - (begin + pos));
}

size_t Utf8PreviousChar(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  pos = std::min(pos, text.size());
  // Only an exact fit counts: the character must end right at pos. One-byte characters and stray
  // bytes fall through to pos - 1.
  for (size_t back = 2; back <= 4 && back <= pos; ++back)
    if (Utf8CharLength(text, pos - back) == back) return pos - back;
  return pos - 1;
}

size_t Utf8CharCount(std::string_view text) {
  size_t n = 0;
  // The length is at least 1 while i is inside the text, so the loop ends.
  for (size_t i = 0; i < text.size(); i += Utf8CharLength(text, i)) ++n;
  return n;
}

}  // namespace lv
