/*
 * Fills a player record from JSON, merges letters, upgrades, likes and photos into it, and runs
 * its energy recharge against a fixed clock. The fill reads its keys in sequence, so a bad key
 * leaves the earlier fields written and the later ones untouched, and the update event is raised
 * only when the fill completes. The fixture supplies the signed-in state and the access token, and
 * collects events and log text for the checks. Most fill tests start from one valid object and
 * alter their own copy.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <nlohmann/json.hpp>

#include "core/Utility.h"
#include "data/DataPlayer.h"
#include "unit/data/DataTestWorld.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;
using test::DataTestWorld;

// Gold, gem and energyupdatetime carry fractions on purpose, so that a complete fill also shows
// how they are cut to whole numbers.
Json ValidPlayer() {
  return Json::parse(R"({
    "pid": "p1", "pn": "Ayşe", "gender": "f", "lang": "tr", "fbid": "fb1",
    "level": 12, "gold": 1500.9, "gem": -3.7, "bio": "hello",
    "hot": {"start": 1700000000.5, "end": 1700003600},
    "energy": 4, "energyupdatetime": 1700000123.9,
    "stats": {"played": 30, "total": 900, "avg": 30.5},
    "exp": {"current": 40, "limit": 100},
    "recycle": 2, "age": 31, "location": "İzmir"
  })");
}

class PlayerFill : public DataTestWorld {};

TEST_F(PlayerFill, ReadsEveryField) {
  DataPlayer p;
  ASSERT_TRUE(p.Instantiate(ValidPlayer()));
  EXPECT_EQ(p.pid, "p1");
  EXPECT_EQ(p.pn, "Ayşe");
  EXPECT_EQ(p.gender, "f");
  EXPECT_EQ(p.lang, "tr");
  EXPECT_EQ(p.fbid, "fb1");
  // The token is not in the JSON; it comes from the global state set up by the fixture and is
  // taken over when fbid is present.
  EXPECT_EQ(p.access_token, "token-1");
  EXPECT_EQ(p.level, 12);
  EXPECT_EQ(p.gold, 1500);  // truncated toward zero
  EXPECT_EQ(p.gem, -3);
  EXPECT_EQ(p.bio, "hello");
  // Compared as float, where neighbouring values near 1.7e9 are 128 apart, so the half second
  // plays no part in the result.
  EXPECT_FLOAT_EQ(p.hotStart, 1700000000.5f);
  EXPECT_FLOAT_EQ(p.hotEnd, 1700003600.0f);
  EXPECT_EQ(p.energy, 4);
  EXPECT_EQ(p.energyupdatetime, 1700000123.0);
  EXPECT_EQ(p.stats.played, 30);
  EXPECT_EQ(p.stats.total, 900);
  EXPECT_FLOAT_EQ(p.stats.avg, 30.5f);
  EXPECT_EQ(p.expCurrent, 40);
  EXPECT_EQ(p.expLimit, 100);
  EXPECT_EQ(p.recycle, 2);
  EXPECT_EQ(p.age, 31);
  EXPECT_EQ(p.location, "İzmir");
  // The list must hold exactly one entry: a complete fill raises the event once, not once per
  // field.
  EXPECT_EQ(events, std::vector<std::string>{"UPDATE_TOP"});
}

// The same record is filled repeatedly, since only a record with earlier values can tell a cleared
// field from a kept one.
TEST_F(PlayerFill, OptionalKeys) {
  DataPlayer p;
  ASSERT_TRUE(p.Instantiate(ValidPlayer()));
  Json next = ValidPlayer();
  next.erase("fbid");
  next.erase("bio");
  next.erase("age");
  next.erase("location");
  ASSERT_TRUE(p.Instantiate(next));
  EXPECT_FALSE(p.fbid.has_value());          // cleared although it was set before
  EXPECT_FALSE(p.access_token.has_value());  // goes with fbid
  EXPECT_EQ(p.bio, "");                      // no bio is the empty text
  EXPECT_EQ(p.age, 31);                      // kept
  EXPECT_EQ(p.location, "İzmir");            // kept

  next["age"] = nullptr;  // null counts as not sent
  next["fbid"] = nullptr;
  ASSERT_TRUE(p.Instantiate(next));
  EXPECT_EQ(p.age, 31);
  EXPECT_FALSE(p.fbid.has_value());
}

// Each row spoils one key of a valid object and names the text that the log must then contain.
TEST_F(PlayerFill, ABadKeyStopsTheFillThereWithoutTheEvent) {
  struct Case {
    const char* name;
    std::function<void(Json&)> spoil;
    std::string loggedKey;
  };
  const std::vector<Case> cases = {
      {"missing gem", [](Json& j) { j.erase("gem"); }, "\"gem\" is missing"},
      {"gem as a word", [](Json& j) { j["gem"] = "many"; }, "\"gem\" is not a number"},
      {"gem an object",
       [](Json& j) {
         j["gem"] = Json{{"v", 1}};
       },
       "\"gem\" is not a number"},
      {"gem null", [](Json& j) { j["gem"] = nullptr; }, "\"gem\" is null"},
      {"stats an array",
       [](Json& j) {
         j["stats"] = Json::array({1, 2});
       },
       "\"stats\" is not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataPlayer p;
    // Marker values that do not occur in the valid object, so a field the fill skipped can be told
    // from one it wrote.
    p.gem = 99;
    p.energy = 77;
    events.clear();
    Json bad = ValidPlayer();
    c.spoil(bad);
    bad["gold"] = 5;  // before the bad key (or before stats)
    EXPECT_FALSE(p.Instantiate(bad));
    EXPECT_EQ(p.gold, 5);  // read before the failure
    // In the stats row gem and energy are themselves valid, so the markers are checked only where
    // gem is the bad key.
    if (std::string(c.name).find("gem") != std::string::npos) {
      EXPECT_EQ(p.gem, 99);
      EXPECT_EQ(p.energy, 77);  // after the failure: untouched
    }
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Logged(c.loggedKey)) << c.loggedKey;
  }
}

TEST_F(PlayerFill, NumbersFollowTheSharedRules) {
  DataPlayer p;
  Json j = ValidPlayer();
  // This is 2 to the power of 32, which would become 0 if it were merely cut to 32 bits.
  j["gold"] = 4294967296LL;  // saturates at the 32-bit range
  j["gem"] = -1e12;
  j["level"] = "12";  // a number sent as a text still reads
  j["energyupdatetime"] = 1e10;
  j["hot"]["end"] = 1e300;
  ASSERT_TRUE(p.Instantiate(j));
  EXPECT_EQ(p.gold, 2147483647);
  // Written as a difference because 2147483648 does not fit an int, so the smallest int cannot be
  // written as a plain negated literal.
  EXPECT_EQ(p.gem, -2147483647 - 1);
  EXPECT_EQ(p.level, 12);
  EXPECT_EQ(p.energyupdatetime, 2147483647.0);
  // A double beyond the float range is held at the largest finite float and does not become
  // infinity.
  EXPECT_EQ(p.hotEnd, FLT_MAX);
}

// The kind of the whole value is checked before any field is written, so the earlier fill survives
// intact.
TEST_F(PlayerFill, NotAnObjectChangesNothing) {
  DataPlayer p;
  ASSERT_TRUE(p.Instantiate(ValidPlayer()));
  for (const Json& bad : {Json(nullptr), Json::array({1}), Json("x"), Json(3)}) {
    EXPECT_FALSE(p.Instantiate(bad));
    EXPECT_EQ(p.pid, "p1");
    EXPECT_EQ(p.gold, 1500);
  }
}

TEST_F(PlayerFill, LettersAndUpgrades) {
  DataPlayer p;
  ASSERT_TRUE(p.UpdateLetters(Json::parse(R"(["A","İ","I","Ş"])")));
  EXPECT_EQ(p.letters, (std::vector<std::string>{"A", "İ", "I", "Ş"}));
  // The first entry is valid, so this also shows that letters are not replaced one at a time while
  // the array is being read.
  EXPECT_FALSE(p.UpdateLetters(Json::parse(R"(["B", {"x":1}])")));
  EXPECT_EQ(p.letters.size(), 4u);  // a bad rack keeps the old one

  ASSERT_TRUE(p.SetLetterUpgrades(Json::parse(R"({"A":{"L":1,"C":4},"B":{"L":2.9,"C":11}})")));
  // Upgrades are merged, not replaced as a set: A is overwritten, C is added, and B stays although
  // this call does not mention it.
  ASSERT_TRUE(p.SetLetterUpgrades(Json::parse(R"({"C":{"L":3,"C":0},"A":{"L":2,"C":1}})")));
  ASSERT_EQ(p.letterUpgrades.size(), 3u);
  std::vector<std::string> order;
  for (const auto& [letter, upgrade] : p.letterUpgrades) order.push_back(letter);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(p.letterUpgrades.at("A").level, 2);  // replaced
  EXPECT_EQ(p.letterUpgrades.at("A").letter, "A");
  EXPECT_EQ(p.letterUpgrades.at("B").level, 2);  // kept, truncated
  EXPECT_EQ(p.letterUpgrades.at("B").cards, 11);
}

TEST_F(PlayerFill, SocialData) {
  DataPlayer p;
  ASSERT_TRUE(p.LoadSocialData(Json::parse(R"({
    "fblikes": {"30": {"name": "Cats", "path": "http://l/30"}, "4": {"name": "Dogs", "path": "http://l/4"}},
    "photos": {"9": {"fb": true, "path": "http://p/9", "icon": "http://i/9"},
               "2": {"fb": false, "path": "http://p/2"},
               "5": {"fb": false, "path": "http://p/5", "icon": null}}
  })")));
  EXPECT_EQ(p.fbLikes.Keys(), (std::vector<std::string>{"30", "4"}));  // object order
  EXPECT_EQ(p.fbLikes["4"].name, "Dogs");
  EXPECT_EQ(p.fbLikes["30"].sortValue(), 30);
  // Neither numeric nor text order would give 9, 2, 5, so the ids must come in the order of the
  // JSON object, which ordered_json preserves.
  EXPECT_EQ(p.photos.Keys(), (std::vector<std::string>{"9", "2", "5"}));
  EXPECT_TRUE(p.photos["9"].fb);
  EXPECT_EQ(p.photos["9"].icon, "http://i/9");
  EXPECT_EQ(p.photos["2"].icon, "http://p/2");  // no icon: the picture itself
  EXPECT_EQ(p.photos["5"].icon, "http://p/5");  // null icon: the same

  // A section that is sent replaces its whole list, so 9, 2 and 5 are gone; a section left out
  // keeps its list.
  ASSERT_TRUE(p.LoadSocialData(Json::parse(R"({"photos": {"7": {"fb": false, "path": "x"}}})")));
  EXPECT_EQ(p.photos.Keys(), std::vector<std::string>{"7"});
  EXPECT_EQ(p.fbLikes.Count(), 2);  // no "fblikes": untouched
}

TEST(LikeAndPhoto, SortValueIsTheIdAsANumber) {
  // The id needs more than 32 bits and must come through exactly; an id that is not a number sorts
  // as 0.
  EXPECT_EQ(FBLikeItem("10155555555", "", "").sortValue(), 10155555555.0);
  EXPECT_EQ(PhotoItem(false, "abc", "", "").sortValue(), 0);
  // Comparison is by number: as text, "10" would come before "2".
  EXPECT_LT(PhotoItem(false, "2", "", ""), PhotoItem(false, "10", "", ""));
}

class PlayerEnergy : public DataTestWorld {};

TEST_F(PlayerEnergy, CreditsOneUnitPerCall) {
  Constants::ENERGY_MAX = 5;
  Constants::ENERGY_CHARGE_TIME = 300;
  DataPlayer p;
  p.energy = 4;
  const double start = 1700000000;
  // 600 whole seconds cover two charge periods of 300, but one call credits one unit and moves the
  // stamp by one period. The remaining time is worked out from the old stamp, 300 - 600 = -300,
  // and so is negative.
  SetNow(start + 600.75);
  p.energyupdatetime = start;
  p.UpdateEnergyState();
  EXPECT_EQ(p.energy, 5);
  EXPECT_EQ(p.energyupdatetime, start + 300);
  EXPECT_EQ(p.energyTime, -300);
  // Once full, the stamp stays where it is as well.
  p.UpdateEnergyState();  // at the maximum: nothing more
  EXPECT_EQ(p.energy, 5);
  EXPECT_EQ(p.energyupdatetime, start + 300);
}

TEST_F(PlayerEnergy, CountsDownToTheNextUnit) {
  Constants::ENERGY_MAX = 5;
  Constants::ENERGY_CHARGE_TIME = 300;
  DataPlayer p;
  p.energy = 1;
  p.energyupdatetime = 1700000000;
  SetNow(1700000100.9);  // 100.9 s elapsed count as 100
  p.UpdateEnergyState();
  EXPECT_EQ(p.energy, 1);
  EXPECT_EQ(p.energyTime, 200);
  // Exactly 300 seconds after the stamp is already enough for the unit; the limit is inclusive.
  SetNow(1700000300);
  p.UpdateEnergyState();
  EXPECT_EQ(p.energy, 2);
  EXPECT_EQ(p.energyupdatetime, 1700000300);
}

TEST_F(PlayerEnergy, NothingBeforeTheParametersArrive) {
  DataPlayer p;  // energyMax 0 until the server says otherwise
  // However long ago a stamp of 0 lies, no unit is credited and no countdown starts.
  p.energyupdatetime = 0;
  p.UpdateEnergyState();
  EXPECT_EQ(p.energy, 0);
  EXPECT_EQ(p.energyTime, 0);
}

}  // namespace
}  // namespace lv
