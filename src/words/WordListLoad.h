// The body of a word-list load, cut into slices: it reads one line at a time from a stream into
// the tree and stops after every line that brings the process-wide line count to a multiple of
// 500, so the caller can wait for the next fixed tick before going on. The end of the stream
// counts as one more line read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "words/TreeRoot.h"

namespace lv {

// Lines end with "\n", "\r" or "\r\n"; the text of a line is taken exactly as written. A line
// longer than `keep` bytes is read to its end but only its first `keep` + 1 bytes are kept,
// so a line of many megabytes costs no memory (the caller sees that it was too long).
class LineReader {
 public:
  explicit LineReader(std::istream& in, std::size_t keep = std::string::npos - 1) : in_(in), keep_(keep) {}
  // The next line, or nothing at the end of the stream.
  std::optional<std::string> ReadLine();

 private:
  std::istream& in_;
  std::size_t keep_;
};

// A line that is empty or longer than kMaxLetters letters (UTF-16 code units) is skipped: no
// board is wider than that, so such a word could never be formed.
class WordListLoad {
 public:
  static constexpr int32_t kLinesPerSlice = 500;
  static constexpr std::size_t kMaxLetters = 12;  // the side of the largest board
  // No letter takes more than 3 bytes of UTF-8 per UTF-16 code unit.
  static constexpr std::size_t kMaxLineBytes = 3 * kMaxLetters;

  // `linesRead` is the caller's counter of lines read by every load; it is never reset.
  WordListLoad(std::istream& in, TreeRoot& tree, int32_t& linesRead)
      : reader_(in, kMaxLineBytes), tree_(tree), linesRead_(linesRead) {}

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
