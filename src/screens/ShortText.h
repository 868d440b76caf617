// A text cut to at most `limit` characters, an ellipsis after the cut: for one-line places (a
// banner, a list row) that may be handed a long chat message.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/services/Utf8.h"

namespace lv {

inline std::string ShortText(const std::string& text, size_t limit) {
  size_t pos = 0;
  for (size_t characters = 0; pos < text.size(); ++characters) {
    if (characters == limit) return text.substr(0, pos) + "\u2026";
    pos += std::max<size_t>(1, Utf8CharLength(text, pos));
  }
  return text;
}

}  // namespace lv
