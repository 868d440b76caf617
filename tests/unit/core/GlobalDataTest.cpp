/*
 * Checks how the global state object starts, chooses a language, survives scene changes, takes in
 * server data and is cleared. The fixture gives each test a running engine, an emptied preferences
 * file of its own and a fixed English device, and the tests then load scenes that hold a
 * GlobalData component. Part of the state under test is static and outlives the engine, so
 * whatever the fixture does not reset has to be put back by the test that changed it.
 */
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataChallenge.h"
#include "data/DataHotPlayer.h"
#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "data/DataShopItem.h"
#include "data/DataWaitingBoard.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

// Device, language and preferences are process-wide, so SetUp replaces them before a test loads a
// scene and TearDown puts them back before the engine goes.
class GlobalDataTest : public test::CoreEngineTest {
 protected:
  void SetUp() override {
    test::CoreEngineTest::SetUp();
    // The folder is named after the running test, so two tests do not share a preferences file.
    prefsFile =
        test::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()) / "prefs.json";
    Prefs().Open(prefsFile);
    // The file may still hold entries from an earlier run of the same test, and a leftover "lang"
    // would change the language cases.
    Prefs().DeleteAll();
    savedDevice = Device();
    SetDevice({"0123456789abcdef0123456789abcdef", "9.8.7", "en"});
    GlobalData::currentLanguage = "en";
  }
  void TearDown() override {
    Prefs().DeleteAll();
    // Assigning a new object drops the state of the opened store, so the next test does not go on
    // working with this test's file.
    Prefs() = Preferences();
    SetDevice(savedDevice);
    GlobalData::currentLanguage = "en";
    test::CoreEngineTest::TearDown();
  }
  // Loads a scene with one GlobalData object and runs one short frame. The result can be null if
  // start-up failed, which is why callers assert it before use.
  GlobalData* StartWithGlobalData() {
    Load("Start", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    engine->advance(0.016);
    return GlobalData::Instance();
  }
  // The preferences as written to disk.
  Json SavedFile() const {
    Json saved;
    // An unreadable file is parsed as empty text and the outcome is not checked here, so a save
    // that did not happen shows up as a failed expectation in the caller.
    json::Parse(files::ReadFile(prefsFile).value_or(""), saved);
    return saved;
  }

  std::filesystem::path prefsFile;
  DeviceInfo savedDevice;
};

TEST_F(GlobalDataTest, StartUpReadsTheDeviceAndLanguageWithoutStoringIt) {
  // The device must be set before the scene loads, because start-up reads the version, identifier
  // and language from it.
  SetDevice({"0123456789abcdef0123456789abcdef", "9.8.7", "tr"});
  // With the table emptied first, the "Tamam" expected below can only come from a table built
  // during start-up.
  Localization::textList.clear();
  GlobalData* data = StartWithGlobalData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(GlobalData::appVersion, "9.8.7");
  EXPECT_EQ(GlobalData::deviceIdentifier, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(GlobalData::deviceOS, "android");
  EXPECT_EQ(GlobalData::currentLanguage, "tr");  // Turkish device, nothing stored yet
  // Start-up uses the device language without writing it, whereas DetermineLanguage stores its
  // choice when no preference exists.
  EXPECT_FALSE(Prefs().HasKey("lang"));
  EXPECT_EQ(Localization::OKAY(), "Tamam");  // the text table is built
  EXPECT_FALSE(data->isLoggedIn());
}

TEST_F(GlobalDataTest, OneGlobalStateSurvivesScenesAndALaterCopyRemovesItself) {
  GlobalData* first = StartWithGlobalData();
  ASSERT_NE(first, nullptr);
  // The second scene brings its own GlobalData. After one frame the first object is still the
  // instance, and the later one is gone together with its element.
  Element* root = Load("Next", [](Element& r) { r.AddChild("GlobalData")->add<GlobalData>(); });
  engine->advance(0.016);
  EXPECT_EQ(GlobalData::Instance(), first);
  EXPECT_TRUE(first->alive());
  EXPECT_EQ(root->find("GlobalData"), nullptr);
}

TEST_F(GlobalDataTest, PushSetUpRunsForTheFirstGlobalStateOnly) {
  int setUps = 0;
  // The hook holds a reference to the local counter, so it is emptied again before the test
  // returns. Left in place, a later start-up would write to a dead variable.
  GlobalData::setUpPushNotifications = [&] { ++setUps; };
  StartWithGlobalData();
  Load("Next", [](Element& r) { r.AddChild("GlobalData")->add<GlobalData>(); });
  engine->advance(0.016);
  GlobalData::setUpPushNotifications = {};
  EXPECT_EQ(setUps, 1);
}

TEST_F(GlobalDataTest, DetermineLanguage) {
  const struct {
    const char* name;
    // A null pointer and an empty string are different cases: null leaves the key absent, so a
    // language is chosen and stored, while "" counts as stored and stays as it is.
    const char* stored;  // nullptr: no "lang" preference
    const char* system;
    const char* expected;
    const char* storedAfter;
  } cases[] = {
      {"absent on a Turkish device", nullptr, "tr", "tr", "tr"},
      {"absent on another device", nullptr, "de", "en", "en"},
      {"set to en on a Turkish device", "en", "tr", "en", "en"},
      {"set to tr", "tr", "en", "tr", "tr"},
      // An empty or unknown stored value is kept, but the client still speaks a language it has.
      {"empty", "", "tr", "tr", ""},
      {"unknown", "xx", "en", "en", "xx"},
  };
  for (const auto& c : cases) {
    Prefs().DeleteAll();
    // Saving the emptied store also removes the previous case's "lang" from disk, so the value
    // read from the file below must have been written by this case.
    Prefs().Save();
    if (c.stored) Prefs().SetString("lang", c.stored);
    SetDevice({"id", "1", c.system});
    // "?" is no language of the client, so a call that left the field alone would fail the check.
    GlobalData::currentLanguage = "?";
    GlobalData::DetermineLanguage();
    EXPECT_EQ(GlobalData::currentLanguage, c.expected) << c.name;
    EXPECT_TRUE(Prefs().HasKey("lang")) << c.name;
    EXPECT_EQ(Prefs().GetString("lang", "?"), c.storedAfter) << c.name;
    // For example, a "de" device without a preference gives "en" in memory, in the store and in
    // the file, with no Save call from the test.
    if (!c.stored) {  // written and saved at once
      EXPECT_EQ(json::GetString(SavedFile(), "lang"), c.expected) << c.name;
    }
  }
}

TEST_F(GlobalDataTest, ClearGlobalDataLeavesNothingOfThePlayerAndKeepsTheRest) {
  GlobalData* data = StartWithGlobalData();
  ASSERT_NE(data, nullptr);
  Prefs().SetString("lang", "tr");
  Prefs().SetString(kAccessTokenKey, "secret-token-value");
  Prefs().SetString("FacebookUserId", "fb1");
  Prefs().SetString("FacebookTokenExpirationDate", "2030");
  Prefs().SetInt("FacebookLogin", 1);
  data->player->pid = "p1";
  // The old board is remembered so that the check afterwards can tell a replaced board from one
  // that was kept.
  auto oldBoard = data->board;
  data->waitingBoardList.emplace_back();
  data->addNewHotPlayerData(Json::parse(R"({"pid":"h1","pn":"H","gender":"m","start":1,"end":2})"));
  data->addSingleDuelRequest(Json::parse(
      R"({"_id":"r1","guest":"g","time":1,"inviter":{"pid":"d1","pn":"D","level":3,"fbid":""}})"));
  data->addSingleFriendRequest(Json::parse(
      R"({"_id":"r2","guest":"g","time":1,"inviter":{"pid":"f1","pn":"F","level":3,"fbid":""}})"));
  data->friendList.AddItem(std::make_shared<DataChallenge>(std::string("o1")));
  data->unsentMessages["o1"] = "draft";
  // This challenge is not in friendList, so its disappearance shows that activeChallenge is reset
  // in its own right and not just through the list.
  auto challenge = std::make_shared<DataChallenge>(std::string("o2"));
  data->activeChallenge = challenge;
  data->shopItemsListGoldPacks.emplace_back();
  GlobalData::facebookAccessToken = "kept-token";
  GlobalData::countDuelInviteRequests = 2;
  GlobalData::countFriendshipInviteRequests = 3;
  GlobalData::countUnreadMessages = 4;
  GlobalData::lastPlayedBoardId = "b9";
  GlobalData::servertime = 123.5;
  GlobalData::currentLanguage = "tr";
  // These two assertions prove that there was a login and a request to clear. Without them the
  // checks below could pass on an object that was empty all along.
  ASSERT_TRUE(data->isLoggedIn());
  ASSERT_EQ(data->activeDuelRequests.Count(), 1);

  data->ClearGlobalData();

  // Cleared.
  EXPECT_EQ(Prefs().GetString(kAccessTokenKey), "");
  // The "?" default separates an emptied entry from a removed one: the Facebook entries still
  // exist with empty text, while the access token key is gone.
  EXPECT_EQ(Prefs().GetString("FacebookUserId", "?"), "");
  EXPECT_EQ(Prefs().GetString("FacebookTokenExpirationDate", "?"), "");
  EXPECT_EQ(Prefs().GetInt("FacebookLogin", -1), 0);
  EXPECT_EQ(json::GetInt(SavedFile(), "FacebookLogin", -1), 0);  // saved
  // Searching the whole file text finds the token under whatever key it might have been written.
  EXPECT_EQ(SavedFile().dump().find("secret-token-value"), std::string::npos);
  EXPECT_FALSE(data->isLoggedIn());
  EXPECT_NE(data->board, oldBoard);
  EXPECT_TRUE(data->waitingBoardList.empty());
  EXPECT_EQ(data->hotPlayerList.Count(), 0);
  EXPECT_EQ(data->activeDuelRequests.Count(), 0);
  EXPECT_EQ(data->activeFriendRequests.Count(), 0);
  EXPECT_EQ(data->friendList.Count(), 0);
  EXPECT_TRUE(data->unsentMessages.empty());
  EXPECT_FALSE(Prefs().HasKey(kAccessTokenKey)) << "the credential is removed, not emptied";
  EXPECT_EQ(GlobalData::facebookAccessToken, "");
  EXPECT_EQ(GlobalData::countDuelInviteRequests, 0);
  EXPECT_EQ(GlobalData::countFriendshipInviteRequests, 0);
  EXPECT_EQ(GlobalData::countUnreadMessages, 0);
  EXPECT_EQ(GlobalData::lastPlayedBoardId, "");
  EXPECT_EQ(data->activeChallenge, nullptr);
  // Kept.
  EXPECT_EQ(Prefs().GetString("lang", "?"), "tr");
  EXPECT_EQ(GlobalData::currentLanguage, "tr");
  EXPECT_EQ(GlobalData::deviceIdentifier, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(GlobalData::appVersion, "9.8.7");
  EXPECT_EQ(data->shopItemsListGoldPacks.size(), 1u);
  EXPECT_DOUBLE_EQ(GlobalData::servertime, 123.5);
  // The containers keep their modes: hot players and friends sorted, requests in arrival order.
  data->addNewHotPlayerData(Json::parse(R"({"pid":"h2","pn":"H","gender":"m","start":1,"end":2})"));
  // A count of 1 shows that the emptied container still accepts items and that "h1" did not come
  // back.
  EXPECT_EQ(data->hotPlayerList.Count(), 1);
  // The fixture does not reset this static, so the test does.
  GlobalData::servertime = 0;
}

TEST_F(GlobalDataTest, StrangersGetAFreshRecordAndFriendsTheirOwn) {
  GlobalData* data = StartWithGlobalData();
  auto friendRecord = std::make_shared<DataChallenge>(std::string("friend"));
  data->friendList.AddItem(friendRecord);
  EXPECT_EQ(data->getChallengeDataByPlayerId("friend"), friendRecord);
  auto a = data->getChallengeDataByPlayerId("stranger");
  auto b = data->getChallengeDataByPlayerId("stranger");
  ASSERT_NE(a, nullptr);
  // Two lookups of the same unknown id give two separate records. The friend count stays at 1, so
  // changes made to such a record are not seen by the next lookup.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->opponent.pid, "stranger");
  EXPECT_EQ(data->friendList.Count(), 1);
}

TEST_F(GlobalDataTest, LoadersTakeArraysInOrderAndIgnoreAnythingElse) {
  GlobalData* data = StartWithGlobalData();
  // Requests are keyed by the inviter's pid and not by "_id". The third entry therefore replaces
  // the first and keeps its place, giving the keys a, b with the newer name "A2".
  data->loadActiveDuelRequests(Json::parse(R"([
    {"_id":"1","guest":"g","time":1,"inviter":{"pid":"a","pn":"A","level":1,"fbid":""}},
    {"_id":"2","guest":"g","time":2,"inviter":{"pid":"b","pn":"B","level":1,"fbid":""}},
    {"_id":"3","guest":"g","time":3,"inviter":{"pid":"a","pn":"A2","level":1,"fbid":""}}])"));
  EXPECT_EQ(data->activeDuelRequests.Keys(), (std::vector<std::string>{"a", "b"}));  // same inviter replaced
  EXPECT_EQ(data->activeDuelRequests.Get("a")->inviter.pn, "A2");
  // An object and a null stand in for malformed replies: the loaders neither throw nor add an
  // item.
  data->loadActiveFriendRequests(Json::parse(R"({"not":"an array"})"));
  data->LoadHotPlayers(Json(nullptr));
  EXPECT_EQ(data->activeFriendRequests.Count(), 0);
  EXPECT_EQ(data->hotPlayerList.Count(), 0);
}

TEST_F(GlobalDataTest, ServerTimeIsRecordedFromNumbersOnly) {
  GlobalData::servertime = 5;
  GlobalData::RecordServerTime(Json::parse(R"({"servertime": 1700000000.25})"));
  EXPECT_DOUBLE_EQ(GlobalData::servertime, 1700000000.25);
  // An object in place of the number and a missing field both leave the last good time untouched,
  // and do not reset it to zero.
  GlobalData::RecordServerTime(Json::parse(R"({"servertime": {"x":1}})"));
  GlobalData::RecordServerTime(Json::parse(R"({})"));
  EXPECT_DOUBLE_EQ(GlobalData::servertime, 1700000000.25);
  GlobalData::servertime = 0;
}

}  // namespace
}  // namespace lv
