// The body of a word-list load, cut into slices: it reads one line at a time from a stream into
// the tree and stops after every line that brings the process-wide line count to a multiple of
// 500, so the caller can wait for the next fixed tick before going on. The end of the stream
// counts as one more line read.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "words/TreeRoot.h"

namespace lv {

// Lines end with "\n", "\r" or "\r\n"; the text of a line is taken exactly as written.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // The next line, or nothing at the end of the stream.
  std::optional<std::string> ReadLine();

 private:
  std::istream& in_;
};

class WordListLoad {
 public:
  static constexpr int32_t kLinesPerSlice = 500;

  // `linesRead` is the caller's counter of lines read by every load; it is never reset.
  WordListLoad(std::istream& in, TreeRoot& tree, int32_t& linesRead)
      : reader_(in), tree_(tree), linesRead_(linesRead) {}

  enum class Step { Pause, Done };
  // Reads lines until a pause point or the end. After a pause at the end of the stream, the
  // next call returns Done at once.
  Step Run();

  bool finished() const { return finished_; }
  int32_t wordCount() const { return wordCount_; }
  int32_t skippedLines() const { return skippedLines_; }

 private:
  LineReader reader_;
  TreeRoot& tree_;
  int32_t& linesRead_;
  std::u16string units_;
  int32_t lineNumber_ = 0;
  int32_t wordCount_ = 0;
  int32_t skippedLines_ = 0;
  bool finished_ = false;
};

}  // namespace lv
