// The automation door on the widget test scene: every command, the errors it answers, and the
// command-line splitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/automation/Automation.h"
#include "scene/platform/ui/UiTestScene.h"
#include "support/TempDir.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

std::string TempDir() {
  const auto dir = test::TestTmpRoot() / "automation_scene";
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct Driven {
  UiTestScene scene;
  std::shared_ptr<automation::QueueChannel> channel = std::make_shared<automation::QueueChannel>();
  Driven() { automation::Start(*scene.engine, channel, false); }
  // Sends one command and runs frames until it is answered.
  Json run(const std::string& line, int maxFrames = 2000) {
    // Answers pile up in the channel and are not cleared, so a new one is recognised by the count
    // growing past this value.
    const size_t before = channel->answers.size();
    channel->push(line);
    for (int i = 0; i < maxFrames && channel->answers.size() == before; ++i) scene.frames(1);
    // Running out of frames gives an ordinary error object. The caller's comparison then fails
    // with a readable value, and an older answer is not taken for this one.
    if (channel->answers.size() == before) return Json{{"ok", false}, {"error", "no answer"}};
    EXPECT_EQ(channel->answers.size(), before + 1) << line;
    return Json::parse(channel->answers.back());
  }
};

// The steps build on each other: the click total, the text in Name and the event log carry over
// from one command to the next, so inserting a command changes later expectations.
TEST(Automation, CommandsOnTheTestScene) {
  Driven d;
  EXPECT_EQ(d.run("scene")["scene"], "UiTest");

  Json tree = d.run("tree")["tree"];
  std::vector<std::string> names;
  for (const auto& c : tree["children"]) names.push_back(c["name"]);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Hidden"), 0) << "inactive elements are left out";
  EXPECT_EQ(std::count(names.begin(), names.end(), "Twin"), 2);
  Json hidden = d.run("tree --all Hidden")["tree"];
  EXPECT_EQ(hidden["active"], false);

  Json ok = d.run("tree OkButton")["tree"];
  // nlohmann compares numbers by value, so the integers parsed here also match a rect stored as
  // floating point.
  EXPECT_EQ(ok["rect"], Json::parse("[40,700,160,60]"));
  EXPECT_EQ(ok["interactable"], true);
  EXPECT_EQ(ok["children"][0]["text"], "OK");
  EXPECT_EQ(d.run("tree OffButton")["tree"]["interactable"], false);
  EXPECT_EQ(d.run("tree Twin[1]")["tree"]["path"], "Twin[1]");

  EXPECT_EQ(d.run("tap OkButton")["ok"], true);
  EXPECT_EQ(d.scene.clicks, 1);
  EXPECT_EQ(d.run("tap Twin[1]")["ok"], true);
  // OkButton adds 1 and Twin[1] adds 20, so the total goes 0, 1, 21 and tells which handler ran.
  // The index counts from zero: Twin[1] is the second twin.
  EXPECT_EQ(d.scene.clicks, 21);
  // The answer is ok because the tap was delivered. Whether the button reacted shows in the click
  // total alone.
  EXPECT_EQ(d.run("tap OffButton")["ok"], true);
  EXPECT_EQ(d.scene.clicks, 21) << "a disabled button ignores taps";

  EXPECT_EQ(d.run("type Name Ada Lovelace")["ok"], true);
  EXPECT_EQ(d.run("endedit Name")["ok"], true);
  EXPECT_EQ(d.run("tree Name/Text")["tree"]["text"], "Ada Lovelace");
  // Quotes keep the two leading spaces, and typing appends: "Ada Lovelace" becomes "Ada Lovelace
  // x". Cancelling goes back to the text of the last endedit, which the log shows as a change
  // followed by the cancel.
  EXPECT_EQ(d.run("type Name \"  x\"")["ok"], true);
  EXPECT_EQ(d.run("cancel Name")["ok"], true);
  EXPECT_EQ(
      d.scene.log,
      "change:Ada Lovelace end:Ada Lovelace change:Ada Lovelace  x change:Ada Lovelace cancel:Ada Lovelace ");

  EXPECT_EQ(d.run("key back")["ok"], true);
  EXPECT_EQ(d.scene.backPresses, 1);

  // The last word is the timeout in seconds and not part of the text, though the text itself
  // contains a space.
  EXPECT_EQ(d.run("waitfor Name/Text text=Ada Lovelace 1")["ok"], true);
  EXPECT_EQ(d.run("waitfor Green visible")["ok"], true);
  EXPECT_EQ(d.run("waitfor Hidden hidden")["ok"], true);
  // Green stays visible, so the condition can't come true and the half second runs out. The
  // timeout is an answer like the others, given well within run()'s frame limit.
  EXPECT_EQ(d.run("waitfor Green hidden 0.5")["error"], "timeout");
  EXPECT_EQ(d.run("wait 0.25")["ok"], true);

  automation::RegisterState("clicks", [&] { return Json(d.scene.clicks); });
  Json state = d.run("state")["state"];
  EXPECT_EQ(state["scene"], "UiTest");
  EXPECT_EQ(state["language"], "en");
  EXPECT_EQ(state["clicks"], 21);

  const std::string file = TempDir() + "/auto.png";
  Json shot = d.run("screenshot " + file);
  EXPECT_EQ(shot["file"], file);
  EXPECT_TRUE(std::filesystem::exists(file));

  // Errors answer and the client keeps running.
  struct Bad {
    const char* line;
    // Compared in full, wording included. On Linux /dev/full can be opened but refuses writes for
    // lack of space, so that case reaches the error through writing and not through opening.
    const char* error;
  } bad[] = {{"fly away", "unknown command: fly"},
             {"tap Nowhere/At/All", "no element at Nowhere/At/All"},
             {"tap Hidden", "element is not active: Hidden"},
             {"type Green hello", "not an input field: Green"},
             {"tap", "tap: missing argument"},
             {"wait soon", "wait: not a number of seconds: soon"},
             {"waitfor Green purple", "waitfor: unknown condition: purple"},
             {"key home", "unknown key: home"},
             {"screenshot /dev/full", "cannot write /dev/full: No space left on device"}};
  for (const auto& b : bad) {
    Json a = d.run(b.line);
    EXPECT_EQ(a["ok"], false) << b.line;
    EXPECT_EQ(a["error"], b.error) << b.line;
  }
  // None of the failing commands may have asked the engine to stop. quit itself is still answered
  // before the client ends, or run() would report no answer.
  EXPECT_FALSE(d.scene.engine->quitRequested());
  EXPECT_EQ(d.run("quit")["ok"], true);
  EXPECT_TRUE(d.scene.engine->quitRequested());
}

TEST(Automation, ScreenshotOnANonDrawingBackendIsAnError) {
  // Built by hand instead of through Driven, whose scene uses the default backend. This one can't
  // draw, so the command has to end in an error and not in a file.
  UiTestScene scene(false);
  auto channel = std::make_shared<automation::QueueChannel>();
  automation::Start(*scene.engine, channel, false);
  channel->push("screenshot /tmp/never.png");
  scene.frames(3);
  ASSERT_EQ(channel->answers.size(), 1u);
  EXPECT_EQ(Json::parse(channel->answers[0])["error"], "backend null does not draw");
}

TEST(Automation, SplitsQuotedArguments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"tap A/B", {"tap", "A/B"}},
      {"  type  \"T (Singleton)/Field\" \"a \\\"b\\\"\"", {"type", "T (Singleton)/Field", "a \"b\""}},
      {"type F \"\"", {"type", "F", ""}},
      {"", {}}};
  // Runs of spaces separate words, quotes hold spaces together, a backslash keeps a quote inside a
  // quoted word, an empty pair of quotes is an empty word, and an empty line has no words.
  for (const auto& c : cases) EXPECT_EQ(automation::SplitCommand(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace lv
