#include "words/WordListLoad.h"

#include "platform/services/Log.h"
#include "platform/services/Utf8.h"

namespace lv {

std::optional<std::string> LineReader::ReadLine() {
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr) return std::nullopt;
  std::string line;
  bool any = false;
  for (;;) {
    const int ch = buf->sbumpc();
    if (ch == std::char_traits<char>::eof()) {
      if (!any) return std::nullopt;
      return line;
    }
    any = true;
    if (ch == '\n') return line;
    if (ch == '\r') {
      if (buf->sgetc() == '\n') buf->sbumpc();
      return line;
    }
    if (line.size() <= keep_) line.push_back(static_cast<char>(ch));
  }
}

WordListLoad::Step WordListLoad::Run() {
  while (!finished_) {
    std::optional<std::string> line = reader_.ReadLine();
    // Counted without signed overflow; a client running for ages wraps instead of misbehaving.
    linesRead_ = static_cast<int32_t>(static_cast<uint32_t>(linesRead_) + 1u);
    if (line) {
      ++lineNumber_;
      if (line->empty() || line->size() > kMaxLineBytes) {
        ++skippedLines_;  // no word, or one no board can hold
      } else if (!Utf8ToUtf16(*line, units_)) {
        ++skippedLines_;
        log::Warn("dictionary: line {} skipped, it is not valid UTF-8", lineNumber_);
      } else if (units_.size() > kMaxLetters) {
        ++skippedLines_;
      } else if (!tree_.add(std::u16string_view(units_))) {
        ++skippedLines_;
        log::Warn("dictionary: line {} skipped, the list has more than 65535 different letters", lineNumber_);
      } else {
        ++wordCount_;
      }
    } else {
      finished_ = true;
    }
    if (linesRead_ % kLinesPerSlice == 0) return Step::Pause;
  }
  return Step::Done;
}

}  // namespace lv
