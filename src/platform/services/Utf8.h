// UTF-8 for the whole client: one strict decoder, one encoder, and the steps from character to
// character that text editing, line breaking and splitting take. The word engine compares
// letters as UTF-16 code units, so word lists and tile letters become code units before they
// meet the word tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

// Strict decoding: overlong forms, encoded surrogates, values above U+10FFFF and truncated
// sequences are refused (false, `out` unspecified). Characters outside the BMP become two units.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
// Same into a caller's buffer of at least in.size() units; the number of units written, or
// kInvalidUtf8.
inline constexpr size_t kInvalidUtf8 = static_cast<size_t>(-1);
size_t Utf8ToUtf16(std::string_view in, char16_t* out);

// One character from `p` (before `end`), decoded as strictly as above; `p` moves past it.
// kInvalidCodePoint when the bytes there are no valid character.
inline constexpr uint32_t kInvalidCodePoint = UINT32_MAX;
inline uint32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
  const unsigned char b = *p++;
  if (b < 0x80) return b;
  int extra;
  uint32_t cp;
  uint32_t min;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, min = 0x10000;
  } else {
    return kInvalidCodePoint;  // continuation byte without a lead, or 0xF8..0xFF
  }
  if (end - p < extra) return kInvalidCodePoint;
  for (int i = 0; i < extra; ++i) {
    const unsigned char c = *p++;
    if ((c & 0xC0) != 0x80) return kInvalidCodePoint;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalidCodePoint;
  return cp;
}

// One code point as UTF-8; a value that is no scalar value (a surrogate, above U+10FFFF) is
// written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
// Unpaired surrogates are written as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view in);

// The bytes of the character at `pos`: those of the valid character that starts there, or 1
// for a byte that starts none, so that stepping through any text loses nothing. 0 at the end.
size_t Utf8CharLength(std::string_view text, size_t pos);
// The start of the character that ends at `pos` (0 at the start), stepping back the way
// Utf8CharLength steps forward.
size_t Utf8PreviousChar(std::string_view text, size_t pos);
// The number of Utf8CharLength steps through `text`.
size_t Utf8CharCount(std::string_view text);

}  // namespace lv
