// A text cut to at most `limit` characters (UTF-8 code points), an ellipsis after the cut: for
// one-line places (a banner, a list row) that may be handed a long chat message.
#pragma once

#include <cstddef>
#include <string>

namespace lv {

inline std::string ShortText(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == limit) return text.substr(0, i) + "\u2026";
  }
  return text;
}

}  // namespace lv
