// Rich text: splits a string into runs of bold and italic text. Only <b> and <i> are tags,
// and only when enabled; a tag that is unknown, unclosed or closes the wrong tag is kept as
// text. Text from other players is drawn with rich text off, so it never formats.
#pragma once

#include <string>
#include <vector>

namespace lv {

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// Adjacent runs of the same style are merged; the empty string gives no runs.
std::vector<TextRun> ParseRichText(const std::string& text, bool richText);

}  // namespace lv
