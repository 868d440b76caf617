#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "support/TempAppFolders.h"
#include "words/Dictionary.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Numbers start at 0, so n words end at n - 1: EN499 is the 500th line and the last of a first
// slice of 500.
std::string Words(const char* prefix, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += prefix + std::to_string(i) + "\n";
  return text;
}

// An engine on a stepped clock, the client's folders in a temporary place with small lists.
class DictionaryTest : public testing::Test {
 protected:
  void SetUp() override {
    folders_.Create("dictionary");
    writeList("words_en_lte12", Words("EN", 1200));
    writeList("words_tr_lte12", Words("TR", 700));
    savedLanguage_ = GlobalData::currentLanguage;
    GlobalData::currentLanguage = "en";
    Prefs().SetString("lang", "en");  // the language the component determines when it starts
    ASSERT_TRUE(Localization::InitFromFile(std::string(LETTROVEX_SOURCE_DIR) + "/resources/texts.json"));

    ResetAllSingletonsForTesting();
    EngineOptions o;
    o.clock = clock_;
    engine_ = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine_->start());
    SceneManager::Register("Login", [](Element&) {});
    SceneManager::Register("MainMenu", [](Element&) {});
    SceneManager::LoadScene("Login");
    Dictionary::hooks().showLoading = [this](const std::string& message) { shown_ = message; };
    Dictionary::hooks().hideLoading = [this] { shown_.clear(); };
  }
  void TearDown() override {
    Dictionary::hooks() = {};
    engine_.reset();
    ResetAllSingletonsForTesting();
    GlobalData::currentLanguage = savedLanguage_;
    Prefs().DeleteKey("lang");
    folders_.Restore();
  }
  void writeList(const std::string& name, const std::string& text) {
    std::ofstream(folders_.resources() / name, std::ios::binary) << text;
  }
  // The first frame, too short for a fixed tick: the component starts and reads one slice.
  void start() { engine_->advance(0.001); }
  // One frame of one fixed tick.
  void tick() { engine_->advance(0.02); }
  void finish(Dictionary* d) {
    for (int i = 0; i < 100 && d->isLoading(); ++i) tick();
    ASSERT_FALSE(d->isLoading());
  }
  // The graph for the searches is there as soon as a load has ended.
  void frozen(Dictionary* d) { ASSERT_NE(d->frozenTree(), nullptr); }
  fs::path copyOf(const std::string& name) const { return folders_.root() / "data" / (name + ".txt"); }

  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine_;
  TempAppFolders folders_;
  std::string savedLanguage_;
  std::string shown_;  // the loading message on display, empty when none
};

TEST_F(DictionaryTest, LoadsInSlicesOf500LinesOneSlicePerFixedTick) {
  Dictionary* d = Dictionary::Instance();
  ASSERT_NE(d, nullptr);
  start();
  EXPECT_EQ(d->dictionaryFileNames.at("tr"), "words_tr_lte12");
  EXPECT_EQ(d->linesRead, 500);
  EXPECT_TRUE(d->isLoading());
  // The two words on either side of the slice border show that exactly the first 500 lines went
  // in.
  EXPECT_TRUE(d->treex.check(std::string_view("EN499")));
  EXPECT_FALSE(d->treex.check(std::string_view("EN500")));
  EXPECT_TRUE(fs::exists(copyOf("words_en_lte12")));
  tick();
  EXPECT_EQ(d->linesRead, 1000);
  EXPECT_FALSE(d->treex.check(std::string_view("EN1000")));
  // The third slice takes the 200 words left and meets the end of the file, which finishes the
  // load in the same tick.
  tick();
  EXPECT_FALSE(d->isLoading());
  EXPECT_EQ(d->linesRead, 1201);  // the end of the file counts as a line
  EXPECT_EQ(d->lastWordCount(), 1200);
  EXPECT_TRUE(d->treex.check(std::string_view("EN1199")));
  EXPECT_FALSE(fs::exists(copyOf("words_en_lte12")));
  EXPECT_GE(d->timeSpent, 0.0f);
  EXPECT_EQ(d->timeSpent, d->timeEnd - d->timeStart);
}

TEST_F(DictionaryTest, ChangingTheLanguageEmptiesTheTreeAndLoadsTheOtherList) {
  Dictionary* d = Dictionary::Instance();
  start();
  ASSERT_TRUE(d->isLoading());
  GlobalData::currentLanguage = "tr";
  d->CreateDictionaryOfCurrentLanguage();
  // The new load ran its first slice at once: the tree holds Turkish words only.
  EXPECT_FALSE(d->treex.check(std::string_view("EN0")));
  EXPECT_TRUE(d->treex.check(std::string_view("TR0")));
  EXPECT_EQ(d->linesRead, 1000);  // 500 English lines, then 500 Turkish ones: never reset
  finish(d);
  EXPECT_EQ(d->lastWordCount(), 700);
  // 500 English lines, 700 Turkish ones and one for the end of the Turkish file. The stopped
  // English load never reached its own end, so it adds nothing more.
  EXPECT_EQ(d->linesRead, 1201);
  EXPECT_TRUE(d->treex.check(std::string_view("TR699")));
  // The stopped English load did not add its remaining words.
  EXPECT_FALSE(d->treex.check(std::string_view("EN700")));
  EXPECT_FALSE(fs::exists(copyOf("words_en_lte12")));
  EXPECT_FALSE(fs::exists(copyOf("words_tr_lte12")));
}

// Searches on a worker read the graph of the last complete list: none while a load runs, the
// very graph treex answers from (shared, not a second copy), and the one a search holds keeps its
// words while the tree is reloaded with another language.
TEST_F(DictionaryTest, TheFrozenTreeIsTheLastCompleteList) {
  Dictionary* d = Dictionary::Instance();
  start();
  EXPECT_EQ(d->frozenTree(), nullptr);
  finish(d);
  frozen(d);
  const std::shared_ptr<const TreeRoot> held = d->frozenTree();
  EXPECT_EQ(held->root(), d->treex.root()) << "one graph, shared";
  EXPECT_TRUE(held->check(std::string_view("EN1199")));
  GlobalData::currentLanguage = "tr";
  d->CreateDictionaryOfCurrentLanguage();
  EXPECT_EQ(d->frozenTree(), nullptr);
  EXPECT_TRUE(held->check(std::string_view("EN5")));
  finish(d);
  frozen(d);
  EXPECT_TRUE(d->frozenTree()->check(std::string_view("TR699")));
  EXPECT_FALSE(d->frozenTree()->check(std::string_view("EN5")));
  EXPECT_TRUE(held->check(std::string_view("EN5")));
}

TEST_F(DictionaryTest, StartsWithTheStoredLanguage) {
  // Overrides the "en" that SetUp stored while GlobalData still says "en", so ending up with "tr"
  // proves that the preference wins at start.
  Prefs().SetString("lang", "tr");
  Dictionary* d = Dictionary::Instance();
  start();
  finish(d);
  EXPECT_EQ(GlobalData::currentLanguage, "tr");
  EXPECT_TRUE(d->treex.check(std::string_view("TR0")));
}

TEST_F(DictionaryTest, TheLobbyShowsTheLoadingMessageUntilTheListIsLoaded) {
  Dictionary* d = Dictionary::Instance();
  start();
  finish(d);
  SceneManager::LoadScene("MainMenu");
  tick();
  EXPECT_EQ(shown_, "");
  GlobalData::currentLanguage = "tr";
  d->CreateDictionaryOfCurrentLanguage();
  EXPECT_TRUE(d->isLoading());
  // No tick has run since the call, so the message must appear within it.
  EXPECT_EQ(shown_, Localization::LOADING_DICTIONARY());
  finish(d);
  EXPECT_EQ(shown_, "");
}

TEST_F(DictionaryTest, OutsideTheLobbyNothingIsShownButTheWaitEndsWithTheLoad) {
  SceneManager::Register("Game", [](Element&) {});
  SceneManager::LoadScene("Game");
  tick();
  Dictionary* d = Dictionary::Instance();
  start();
  EXPECT_TRUE(d->isLoading());
  EXPECT_EQ(shown_, "");
  // A marker that the load did not put there: only a call of hideLoading can clear it, which shows
  // that the hook runs at the end even when no message was shown.
  shown_ = "something else";
  finish(d);
  EXPECT_EQ(shown_, "");
}

TEST_F(DictionaryTest, AnUnreadableListGivesAnEmptyTreeAndIsLoggedWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& list)> spoil;
    const char* reason;
  } cases[] = {
      {"missing", [](const fs::path& list) { fs::remove(list); }, "no file"},
      {"a folder", [](const fs::path& list) { fs::remove(list), fs::create_directory(list); },
       "not a regular file"},
  };
  const fs::path logFile = folders_.root() / "log.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path list = folders_.resources() / "words_en_lte12";
    c.spoil(list);
    log::Init(log::LogOptions{true, logFile.string(), "debug"});
    Dictionary* d = Dictionary::Instance();
    d->CreateDictionaryOfCurrentLanguage();
    finish(d);
    // The log must be flushed before it is read, and then pointed away from the file so that the
    // file can be removed before the next case.
    log::Flush();
    const std::string logged = files::ReadFile(logFile).value_or("");
    log::Init(log::LogOptions{});
    EXPECT_EQ(d->lastWordCount(), 0);
    EXPECT_TRUE(d->treex.empty());
    EXPECT_FALSE(fs::exists(copyOf("words_en_lte12")));
    EXPECT_NE(logged.find("cannot read the word list \"words_en_lte12\": "), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
    // The second case leaves a folder under the list's name; removing it gives each case a clean
    // start.
    fs::remove_all(list);
    fs::remove(logFile);
  }
}

TEST_F(DictionaryTest, ALanguageWithoutAListKeepsTheTree) {
  Dictionary* d = Dictionary::Instance();
  start();
  finish(d);
  // The fixture has no French list, so the request starts no load and the English words stay
  // usable.
  GlobalData::currentLanguage = "fr";
  d->CreateDictionaryOfCurrentLanguage();
  EXPECT_FALSE(d->isLoading());
  EXPECT_TRUE(d->treex.check(std::string_view("EN5")));
}

}  // namespace
}  // namespace lv
