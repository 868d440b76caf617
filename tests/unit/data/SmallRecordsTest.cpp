/*
 * Checks how small server records turn JSON into typed fields, and how a keyed container orders
 * and replaces them. Tests on the DataTestWorld fixture fill a record and compare its members; two
 * of them also put records into an LVDataContainer, which files each under its itemId and can
 * order them by sortValue. That order depends on the current time, so the clock is set before
 * items are added. The letter upgrade tables need no such world and use a plain test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Utility.h"
#include "data/DataHotPlayer.h"
#include "data/DataLetterUpgrade.h"
#include "data/DataRequest.h"
#include "data/DataSingleMessage.h"
#include "unit/data/DataTestWorld.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;
using test::DataTestWorld;

class SmallRecords : public DataTestWorld {};

// Makes a one-hour period that finishes at `end`; `pid` also serves as the shown name and becomes
// the container key.
std::shared_ptr<DataHotPlayer> Hot(const std::string& pid, double end) {
  return std::make_shared<DataHotPlayer>(
      Json{{"pid", pid}, {"pn", pid}, {"gender", "m"}, {"start", end - 3600}, {"end", end}});
}

TEST_F(SmallRecords, HotPlayer) {
  // The negative end tells truncation from rounding down: -1700003600.9 becomes -1700003600, where
  // a floor would give -1700003601.
  DataHotPlayer hot(Json::parse(
      R"({"pid":"h1","pn":"Hot","gender":"f","start":1700000000.9,"end":-1700003600.9,"fbid":"fb","bio":"b"})"));
  EXPECT_EQ(hot.itemId(), "h1");
  EXPECT_EQ(hot.start, 1700000000.0);  // whole seconds
  EXPECT_EQ(hot.end, -1700003600.0);   // toward zero
  EXPECT_EQ(hot.fbid, "fb");
  EXPECT_EQ(hot.bio, "b");

  DataHotPlayer plain(Json::parse(R"({"pid":"h2","pn":"P","gender":"m","start":1,"end":2})"));
  // A missing bio gets a placeholder text, while a missing fbid stays an empty optional.
  EXPECT_EQ(plain.bio, "...");
  EXPECT_FALSE(plain.fbid.has_value());
}

TEST_F(SmallRecords, ExpiredHotPlayersSinkBelowCurrentOnes) {
  const double now = 1700000000;
  SetNow(now);
  LVDataContainer<std::shared_ptr<DataHotPlayer>> list(true, true);
  list.AddItem(Hot("expired-late", now - 10));     // ended recently, with a late end
  list.AddItem(Hot("soon", now + 60));             // still current, ends soonest
  list.AddItem(Hot("long", now + 7200));           // longest period first
  list.AddItem(Hot("expired-early", now - 5000));  // ended long ago
  // The larger sortValue comes first. A current player sorts by its end, 1700000060 for "soon"; an
  // expired one by half of it, 849999995 for "expired-late", which puts it below the current ones.
  EXPECT_EQ(list.Keys(), (std::vector<std::string>{"long", "soon", "expired-late", "expired-early"}));
  EXPECT_EQ(list["soon"]->sortValue(), list["soon"]->end);
  EXPECT_EQ(list["expired-late"]->sortValue(), list["expired-late"]->end * 0.5);
}

TEST_F(SmallRecords, Requests) {
  const Json first = Json::parse(R"({"_id":"r1","guest":"me","time":1700000000,"lang":"tr","text":"play?",
      "inviter":{"pid":"i1","pn":"Inv","bio":"b","level":4.8,"fbid":"f1"}})");
  DataRequest request(first);
  EXPECT_EQ(request.id, "r1");
  EXPECT_EQ(request.guestId, "me");
  EXPECT_FLOAT_EQ(request.time, 1700000000.0f);
  EXPECT_EQ(request.lang, "tr");
  EXPECT_EQ(request.text, "play?");
  EXPECT_EQ(request.inviter.pid, "i1");
  EXPECT_EQ(request.inviter.bio, "b");
  EXPECT_EQ(request.inviter.level, 4);
  EXPECT_EQ(request.inviter.fbid, "f1");
  EXPECT_EQ(request.itemId(), "i1");

  Json bare = first;
  bare.erase("lang");
  bare.erase("text");
  bare["inviter"].erase("bio");
  DataRequest second(bare);
  // These three fields are optional, so the constructor accepts a request without them and leaves
  // them unset.
  EXPECT_FALSE(second.lang || second.text || second.inviter.bio);

  // A second request of the same inviter keeps one entry, the later one, in the first's place.
  LVDataContainer<std::shared_ptr<DataRequest>> requests(false, false);
  requests.AddItem(std::make_shared<DataRequest>(first));
  Json other = first;
  other["inviter"]["pid"] = "i2";
  requests.AddItem(std::make_shared<DataRequest>(other));
  Json again = first;
  again["_id"] = "r3";
  requests.AddItem(std::make_shared<DataRequest>(again));
  EXPECT_EQ(requests.Keys(), (std::vector<std::string>{"i1", "i2"}));
  EXPECT_EQ(requests["i1"]->id, "r3");
}

TEST_F(SmallRecords, MessageFill) {
  DataSingleMessage message;
  ASSERT_TRUE(message.Fill(Json::parse(
      R"({"mid":"m1","time":1700000000.25,"sender":"s","type":2,"content":"hey","fbid":"f","pn":"P"})")));
  EXPECT_EQ(message.itemId(), "m1");
  EXPECT_EQ(message.sortValue(), 1700000000.25);
  // The number 2 is kept as text, and the time above keeps its fraction, unlike a hot player's
  // start and end.
  EXPECT_EQ(message.type, "2");
  EXPECT_EQ(message.senderId, "s");
  EXPECT_EQ(message.senderFbid, "f");
  EXPECT_EQ(message.senderPn, "P");
  EXPECT_EQ(message.content, "hey");

  DataSingleMessage bad;
  // A type given as text makes Fill return false without undoing the fields it has already set, so
  // a refused message may be partly filled.
  EXPECT_FALSE(bad.Fill(Json::parse(R"({"mid":"m2","time":5,"sender":"s","type":"x","content":"c"})")));
  EXPECT_EQ(bad.mid, "m2");  // read before the bad type
  EXPECT_TRUE(Logged("\"type\""));
}

TEST(LetterUpgrade, Tables) {
  EXPECT_EQ(DataLetterUpgrade::MaxCards(3), 30);
  EXPECT_EQ(DataLetterUpgrade::LevelUpCost(3), 300);
  EXPECT_EQ(DataLetterUpgrade::MaxCards(1), 10);
  EXPECT_EQ(DataLetterUpgrade::LevelUpCost(5), 500);
  // Levels outside the tables, here 0 and 6, give an empty optional, so callers have to test the
  // result before using it.
  EXPECT_FALSE(DataLetterUpgrade::MaxCards(0).has_value());
  EXPECT_FALSE(DataLetterUpgrade::LevelUpCost(6).has_value());
  DataLetterUpgrade upgrade("Ç", 2, 7);
  EXPECT_EQ(upgrade.letter, "Ç");
  EXPECT_EQ(upgrade.cards, 7);
}

}  // namespace
}  // namespace lv
