// The push stream's line splitting: lines cut anywhere between network reads, CRLF ends,
// keepalive blank lines, and a line that never ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/DesktopPush.h"

namespace lv {
namespace {

std::vector<std::string> Lines(const std::vector<std::string>& pieces, bool* ok = nullptr) {
  PushLineReader reader;
  std::vector<std::string> out;
  bool all = true;
  for (const auto& p : pieces) all = reader.Feed(p, [&](std::string_view l) { out.emplace_back(l); }) && all;
  if (ok) *ok = all;
  return out;
}

TEST(PushLineReader, SplitsLinesWhereverTheReadsEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"whole lines", {"{\"a\":1}\n{\"b\":2}\n"}, {"{\"a\":1}", "{\"b\":2}"}},
      {"a line cut in three", {"{\"a\"", ":1", "}\n"}, {"{\"a\":1}"}},
      {"the end of one and the start of the next in one read",
       {"{\"a\":1", "}\n{\"b\"", ":2}\n"},
       {"{\"a\":1}", "{\"b\":2}"}},
      {"CRLF, also cut between CR and LF", {"x\r\n", "y\r", "\n"}, {"x", "y"}},
      {"blank lines are skipped", {"\n\r\n", "z\n\n"}, {"z"}},
      {"an unfinished line waits", {"{\"partial\":"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.pieces), c.lines) << c.name;
}

TEST(PushLineReader, RefusesALineBeyondTheLimitAndStartsAfresh) {
  PushLineReader reader;
  std::vector<std::string> out;
  auto add = [&](std::string_view l) { out.emplace_back(l); };
  const std::string half(PushLineReader::kMaxLine / 2 + 1, 'x');
  EXPECT_TRUE(reader.Feed(half, add));
  EXPECT_FALSE(reader.Feed(half, add)) << "two halves make more than the limit";
  EXPECT_TRUE(reader.Feed("ok\n", add));
  EXPECT_EQ(out, std::vector<std::string>{"ok"});
  EXPECT_TRUE(reader.Feed(std::string(PushLineReader::kMaxLine, 'y') + "\n", add))
      << "exactly the limit is a line";
}

// The wait before the next push stream doubles after each stream that was not healthy, up to
// the longest, and starts again from the shortest only after a healthy one.
TEST(PushBackoff, DoublesUntilAHealthyStream) {
  PushBackoff backoff(1, 8);
  std::vector<double> waits;
  for (bool healthy : {false, false, false, false, false, true, false, true, true})
    waits.push_back(backoff.After(healthy));
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 8, 8, 1, 2, 1, 1}));
}

}  // namespace
}  // namespace lv
