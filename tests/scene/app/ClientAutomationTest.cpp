// The real client binary driven through --automation and --script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

// The tests here share this directory, and it holds the client's cfg, data and cache folders too.
// Nothing empties it between tests, so each one names its own input and output files.
std::string Dir() {
  const auto d = test::TestTmpRoot() / "client_automation";
  std::filesystem::create_directories(d);
  return d.string();
}

// A file that can't be opened gives an empty list, so a missing output shows up as a wrong line
// count. The newline after the last answer adds no empty entry.
std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// Runs the client; returns its exit code.
int RunClient(const std::string& args, const std::string& stdinFile, const std::string& stdoutFile) {
  const std::string d = Dir();
  // The cd makes the relative shot.png land in the test directory. args goes in unquoted, so
  // callers quote paths inside it. Stderr gets its own file, because CheckAnswers expects nothing
  // but answers on stdout.
  const std::string cmd = "cd '" + d +
                          "' && LETTROVEX_AUDIO=silent '" LETTROVEX_EXE "' --headless --config-dir '" + d +
                          "/cfg' --data-dir '" + d + "/data' --cache-dir '" + d + "/cache' " + args + " < '" +
                          stdinFile + "' > '" + stdoutFile + "' 2> '" + stdoutFile + ".err'";
  const int rc = std::system(cmd.c_str());
  // -1 covers a shell that couldn't be started or was ended by a signal, so neither passes for
  // exit code 0.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Ten lines but eight answers: the blank line and the comment get none. The two failing commands
// stand in the middle, so the answers after them show that the session goes on.
const char* kCommands =
    "scene\n"
    "\n"
    "# a comment is not a command\n"
    "tree\n"
    "fly to the moon\n"
    "tap No/Such/Element\n"
    "state\n"
    "screenshot shot.png\n"
    "wait 0.05\n"
    "quit\n";

void CheckAnswers(const std::vector<std::string>& lines) {
  ASSERT_EQ(lines.size(), 8u) << "one answer per command, nothing else";
  std::vector<Json> a;
  for (const auto& l : lines) {
    ASSERT_NO_THROW(a.push_back(Json::parse(l))) << l;
  }
  EXPECT_EQ(a[0]["ok"], true);
  EXPECT_TRUE(a[0]["scene"].is_string());
  EXPECT_TRUE(a[1]["tree"]["rect"].is_array());
  EXPECT_EQ(a[2]["error"], "unknown command: fly");
  EXPECT_EQ(a[3]["error"], "no element at No/Such/Element");
  EXPECT_TRUE(a[4]["state"].contains("scene"));
  EXPECT_TRUE(a[4]["state"].contains("language"));
  EXPECT_EQ(a[5]["file"], "shot.png");
  EXPECT_EQ(a[6]["ok"], true);
  EXPECT_EQ(a[7]["ok"], true);
}

TEST(ClientAutomation, StdioAnswersOneJsonLinePerCommandAndQuitsCleanly) {
  const std::string d = Dir(), in = d + "/commands.txt", out = d + "/stdio.out";
  std::ofstream(in) << kCommands;
  // A picture left by an earlier run would satisfy the check at the end.
  std::filesystem::remove(d + "/shot.png");
  EXPECT_EQ(RunClient("--automation", in, out), 0);
  CheckAnswers(Lines(out));
  EXPECT_TRUE(std::filesystem::exists(d + "/shot.png"));
}

TEST(ClientAutomation, ScriptFileRunsTheSameCommands) {
  const std::string d = Dir(), script = d + "/script.txt", out = d + "/script.out", empty = d + "/empty.txt";
  std::ofstream(script) << kCommands;
  // Stdin is empty here, so the eight answers can come from nowhere but the script.
  std::ofstream(empty) << "";
  EXPECT_EQ(RunClient("--script '" + script + "'", empty, out), 0);
  CheckAnswers(Lines(out));
}

TEST(ClientAutomation, EndOfInputEndsTheSession) {
  const std::string d = Dir(), in = d + "/eof.txt", out = d + "/eof.out";
  std::ofstream(in) << "scene\n";
  EXPECT_EQ(RunClient("--automation", in, out), 0);
  EXPECT_EQ(Lines(out).size(), 1u);
}

}  // namespace
}  // namespace lv
