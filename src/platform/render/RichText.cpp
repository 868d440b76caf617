#include "platform/render/RichText.h"

#include <cstring>

namespace lv {

namespace {
struct Token {
  std::string text;
  int tag = 0;  // 0 text, 'b' or 'i'
  bool close = false;
  bool active = false;  // a matched tag
};
}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, bool richText) {
  std::vector<Token> tokens;
  if (!richText) {
    tokens.push_back({text});
  } else {
    size_t i = 0;
    std::string plain;
    while (i < text.size()) {
      int tag = 0;
      bool close = false;
      size_t len = 0;
      for (const char* t : {"<b>", "<i>", "</b>", "</i>"}) {
        const size_t n = std::strlen(t);
        if (text.compare(i, n, t) == 0) {
          close = t[1] == '/';
          tag = close ? t[2] : t[1];
          len = n;
          break;
        }
      }
      if (!tag) {
        plain += text[i++];
        continue;
      }
      if (!plain.empty()) tokens.push_back({std::move(plain)});
      plain.clear();
      tokens.push_back({text.substr(i, len), tag, close});
      i += len;
    }
    if (!plain.empty()) tokens.push_back({std::move(plain)});
    // A closing tag matches only the innermost open one; what stays unmatched is text.
    std::vector<size_t> open;
    for (size_t k = 0; k < tokens.size(); ++k) {
      Token& t = tokens[k];
      if (!t.tag) continue;
      if (!t.close) {
        open.push_back(k);
      } else if (!open.empty() && tokens[open.back()].tag == t.tag) {
        tokens[open.back()].active = true;
        t.active = true;
        open.pop_back();
      }
    }
  }
  std::vector<TextRun> runs;
  int bold = 0, italic = 0;
  for (const Token& t : tokens) {
    if (t.tag && t.active) {
      int& depth = t.tag == 'b' ? bold : italic;
      depth += t.close ? -1 : 1;
      continue;
    }
    if (t.text.empty()) continue;
    const bool b = bold > 0, it = italic > 0;
    if (!runs.empty() && runs.back().bold == b && runs.back().italic == it)
      runs.back().text += t.text;
    else
      runs.push_back({t.text, b, it});
  }
  return runs;
}

}  // namespace lv
