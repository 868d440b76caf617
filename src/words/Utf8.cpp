/*
 * Strict conversion between UTF-8 and UTF-16 code units. The string overload sizes its buffer for
 * the worst case, lets the raw-buffer overload decode into it, then trims it to the units written.
 * Going back, broken surrogates are replaced instead of refused.
 */
#include "words/Utf8.h"

#include <cstdint>

namespace lv {

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
  // One unit per input byte is enough: sequences of one to three bytes give one unit and four
  // bytes give two.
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
      // U+1F600 leaves 0xF600 here; its upper ten bits give 0xD83D and its lower ten 0xDE00.
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
  }
  return static_cast<size_t>(out - start);
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size() * 2);
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t cp = in[i];
    // The bound on i + 1 keeps a high surrogate at the end of the text from reading past it; it
    // becomes U+FFFD below.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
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
  return out;
}

}  // namespace lv
