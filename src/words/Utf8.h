// UTF-8 <-> UTF-16 for the word engine. Letters are compared as UTF-16 code units, so the word
// lists (UTF-8 text) and the tile letters are turned into code units before they meet the tree.
#pragma once

#include <cstddef>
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

// Unpaired surrogates are written as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view in);

}  // namespace lv
