// Every fill is fed mutated versions of a valid object (keys dropped, values swapped for other
// kinds, nulls, deep nesting, numbers beyond 32 and 64 bits, bad UTF-8). Nothing may escape,
// crash or trip the sanitizers, and the record must stay usable.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "data/DataChallenge.h"
#include "data/DataHotPlayer.h"
#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "data/DataSingleMessage.h"
#include "data/DataWaitingBoard.h"
#include "unit/data/DataTestWorld.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;
using Pointer = Json::json_pointer;

// Wraps the number 1 in the given number of layers, from the inside out: depth 2 gives
// {"k":{"k":1}} with objects and [[1]] with arrays.
Json Deep(int depth, bool objects) {
  Json value = 1;
  for (int i = 0; i < depth; ++i)
    value = objects ? Json{{"k", std::move(value)}} : Json::array({std::move(value)});
  return value;
}

// Replacement values for any place in an object. Numbers stand on both sides of the 32-bit limits,
// such as 2147483647 and 2147483648, and reach past the 64-bit and float ranges. The list is built
// on the first call and shared afterwards, so callers copy from it.
const std::vector<Json>& BadValues() {
  static const std::vector<Json> values = {
      nullptr,
      true,
      false,
      "",
      "text",
      "12",
      std::string("\xff\xfe bad utf-8"),
      0,
      -1,
      0.5,
      -0.999,
      2147483647,
      2147483648LL,
      -2147483649LL,
      4294967296LL,
      std::numeric_limits<int64_t>::min(),
      std::numeric_limits<uint64_t>::max(),
      1e300,
      -1e300,
      9.3e18,
      3.5e38,
      Json::array(),
      Json::object(),
      Json::array({1, "a", nullptr}),
      Json{{"x", 1}},
      Deep(400, false),
      Deep(400, true),
  };
  return values;
}

// Lists the path of each value in the tree, parents before children. {"a":[1]} gives the empty
// path, /a and /a/0; the empty path is the root, which can therefore be mutated too.
void CollectPointers(const Json& value, const Pointer& at, std::vector<Pointer>& out) {
  out.push_back(at);
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) CollectPointers(child, at / key, out);
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) CollectPointers(value[i], at / i, out);
  }
}

// Works on a copy and makes one to three edits, each at a randomly chosen path: dropping a member,
// turning an object into an array, or putting a bad value in its place.
Json Mutate(const Json& valid, std::mt19937& rng) {
  Json value = valid;
  const int count = std::uniform_int_distribution<int>(1, 3)(rng);
  for (int n = 0; n < count; ++n) {
    // Collected anew for each edit, because the one before may have removed or replaced part of
    // the tree, and looking up a path that no longer exists would throw.
    std::vector<Pointer> pointers;
    CollectPointers(value, Pointer(), pointers);
    const Pointer& target = pointers[std::uniform_int_distribution<size_t>(0, pointers.size() - 1)(rng)];
    const int action = std::uniform_int_distribution<int>(0, 3)(rng);
    // The root has no parent to be removed from, so this action falls through to the replacement
    // at the end.
    if (action == 0 && !target.empty()) {
      Json& parent = value.at(target.parent_pointer());
      if (parent.is_object()) {
        parent.erase(target.back());
      } else if (parent.is_array() && !parent.empty()) {
        // In an array the last element goes, whichever one was picked; the array becomes shorter
        // by one.
        parent.erase(parent.size() - 1);
      }
    } else if (action == 1 && value.at(target).is_object()) {
      // An array where an object belongs, holding the object's values.
      Json asArray = Json::array();
      // The keys are lost and the values keep their order: {"draw":1,"lost":2} becomes [1,2].
      for (const auto& [key, child] : value.at(target).items()) asArray.push_back(child);
      value.at(target) = std::move(asArray);
    } else {
      const auto& bad = BadValues();
      // Reached by two of the four actions directly, and also by a removal aimed at the root or an
      // array conversion aimed at something that is not an object.
      value.at(target) = bad[std::uniform_int_distribution<size_t>(0, bad.size() - 1)(rng)];
    }
  }
  return value;
}

// One kind of record under test: a complete object for it and the code that builds and uses the
// record.
struct Fill {
  const char* name;
  Json valid;
  // Fills a record from the object and uses it; returns whether the fill read everything.
  std::function<bool(const Json&)> run;
};

class Robustness : public test::DataTestWorld {
 protected:
  void SetUp() override {
    DataTestWorld::SetUp();
    // Set after the base SetUp, which puts the constants back to their defaults. With a maximum
    // above zero the player fill also runs the recharge arithmetic on mutated numbers.
    Constants::ENERGY_MAX = 10;
    Constants::ENERGY_CHARGE_TIME = 300;
  }
};

// Each fill first has to accept its valid object, then takes 300 mutations of it. A mutated object
// may fill or be refused; what counts is that nothing is thrown and that the record can still be
// used afterwards.
TEST_F(Robustness, MutatedObjectsNeverCrashAFill) {
  const Json side = Json::parse(R"({"game":{"draw":1,"lost":2,"win":3},
      "stats":{"total":{"point":1,"score":2},"monthly":{"point":3,"score":4},"weekly":{"point":5,"score":6}},
      "level":3,"fbid":"f","bio":"b","pn":"n","pid":"PID","duel":1,"unread":2})");
  Json challenge = {{"_id", "c"}, {"friend", true}, {"duelactive", false}, {"week", 1}, {"month", 2}};
  challenge["p1"] = side;
  // "me" is the id of the signed-in player in the fixture, so this side becomes the player of the
  // challenge and the other one the opponent.
  challenge["p1"]["pid"] = "me";
  challenge["p2"] = side;
  challenge["p2"]["pid"] = "other";
  const Json basic = {{"point", 3}, {"pid", "x"}, {"pn", "X"}, {"fbid", "fx"}};

  std::vector<Fill> fills;
  fills.push_back({"player", Json::parse(R"({"pid":"p","pn":"n","gender":"m","lang":"en","fbid":"f","level":1,
      "gold":2,"gem":3,"bio":"b","hot":{"start":1.5,"end":2.5},"energy":4,"energyupdatetime":1700000000,
      "stats":{"played":1,"total":2,"avg":0.5},"exp":{"current":1,"limit":2},"recycle":0,"age":20,
      "location":"l"})"),
                   [](const Json& j) {
                     DataPlayer p;
                     const bool ok = p.Instantiate(j);
                     // Called twice because a call credits at most one unit; the second one works
                     // on the stamp and energy the first left behind. Its outcome is not judged.
                     p.UpdateEnergyState();
                     p.UpdateEnergyState();
                     return ok && p.pid.has_value();
                   }});
  fills.push_back({"letters", Json::parse(R"(["A","B","Ç"])"), [](const Json& j) {
                     DataPlayer p;
                     // The count matters too: an array that lost a letter may be read without
                     // complaint but still counts as not complete.
                     return p.UpdateLetters(j) && p.letters.size() == 3;
                   }});
  fills.push_back(
      {"letterUpgrades", Json::parse(R"({"A":{"L":1,"C":2},"B":{"L":3,"C":4}})"), [](const Json& j) {
         DataPlayer p;
         return p.SetLetterUpgrades(j) && p.letterUpgrades.size() == 2;
       }});
  fills.push_back({"social", Json::parse(R"({"fblikes":{"1":{"name":"a","path":"b"}},
      "photos":{"2":{"fb":true,"path":"p","icon":"i"},"3":{"fb":false,"path":"q"}}})"),
                   [](const Json& j) {
                     DataPlayer p;
                     const bool ok = p.LoadSocialData(j);
                     for (const auto& photo : p.photos) (void)photo.sortValue();
                     // Index 5 lies past the two photos and must give an empty item even after a
                     // broken fill.
                     return ok && p.photos.Count() == 2 && p.fbLikes.Count() == 1 && p.photos[5].id.empty();
                   }});
  fills.push_back({"challenge", challenge, [](const Json& j) {
                     DataChallenge c(j);
                     auto message = std::make_shared<DataSingleMessage>();
                     message->mid = "m";
                     message->time = 5;
                     c.addSingleMessage(message);
                     // Adding to a sorted container makes it ask the challenge for its id and sort
                     // value, so both are exercised on damaged data.
                     LVDataContainer<std::shared_ptr<DataChallenge>> friends(true, true);
                     friends.AddItem(std::make_shared<DataChallenge>(c));
                     return friends.Count() == 1 && c.opponent.pid == "other" && c.id == "c";
                   }});
  fills.push_back({"updateChallenge", challenge, [challenge](const Json& j) {
                     // The record starts out valid and only the update is mutated, unlike the case
                     // above, where construction itself meets the damage.
                     DataChallenge c(challenge);
                     return c.updateChallenge(j) && c.player.pid == "me";
                   }});
  fills.push_back({"hotPlayer", Json::parse(R"({"pid":"h","pn":"n","gender":"f","start":1,"end":99999999999,
      "fbid":"f","bio":"b"})"),
                   [](const Json& j) {
                     LVDataContainer<std::shared_ptr<DataHotPlayer>> list(true, true);
                     list.AddItem(std::make_shared<DataHotPlayer>(j));
                     // A second record, holding nothing but an id, gives the sorted list something
                     // to compare the first with.
                     list.AddItem(std::make_shared<DataHotPlayer>(Json{{"pid", "other"}}));
                     // The null check comes first because a mutation can take away the id and with
                     // it the entry "h". The end value is beyond 32 bits and must arrive
                     // unchanged.
                     return list["h"] && list["h"]->end == 99999999999.0;
                   }});
  fills.push_back({"request", Json::parse(R"({"_id":"r","guest":"g","time":1700000000,"lang":"en","text":"t",
      "inviter":{"pid":"i","pn":"n","bio":"b","level":2,"fbid":"f"}})"),
                   [](const Json& j) {
                     LVDataContainer<std::shared_ptr<DataRequest>> list(false, false);
                     auto request = std::make_shared<DataRequest>(j);
                     list.AddItem(request);
                     // The request is filed under the pid of its inviter, "i", not under its own
                     // _id "r".
                     return request->inviter.fbid == "f" && list.HasKey("i");
                   }});
  fills.push_back({"message", Json::parse(R"({"mid":"m","time":1.5,"sender":"s","type":1,"content":"c",
      "fbid":"f","pn":"p"})"),
                   [](const Json& j) {
                     auto message = std::make_shared<DataSingleMessage>();
                     const bool ok = message->Fill(j);
                     // A challenge can also start from a single message, which must then be in its
                     // list even if the fill stopped early.
                     DataChallenge c(message);
                     return ok && c.messages.Count() == 1;
                   }});
  fills.push_back({"waitingBoard",
                   Json{{"_id", "b"},
                        {"lang", "en"},
                        {"type", 2},
                        {"raund", 3},
                        {"lastmove", basic},
                        {"duel", {{"guest", basic}, {"inviter", basic}}}},
                   [](const Json& j) {
                     DataWaitingBoard board(j);
                     // The row text "X" is the pn that the basic object puts on both sides of the
                     // duel and in the last move.
                     return board.isDuel && board.GetRowText() == "X";
                   }});

  // A fixed seed repeats the same mutations on each run with the same standard library. The
  // generator is shared by all fills, so adding or reordering one changes the mutations of those
  // after it.
  std::mt19937 rng(20261223);
  for (const Fill& fill : fills) {
    SCOPED_TRACE(fill.name);
    // Stops the test at once, since counting refused mutations means nothing if the intact object
    // is refused as well.
    ASSERT_TRUE(fill.run(fill.valid)) << "the valid object must fill completely";
    int complete = 0;
    int stopped = 0;
    for (int i = 0; i < 300; ++i) {
      const Json mutated = Mutate(fill.valid, rng);
      bool ok = false;
      // The mutated object is printed on failure so that the case can be reproduced. The replace
      // handler is needed because one bad value is not valid UTF-8, and dump would otherwise throw
      // while writing the message.
      EXPECT_NO_THROW(ok = fill.run(mutated)) << mutated.dump(-1, ' ', false, Json::error_handler_t::replace);
      (ok ? complete : stopped) += 1;
    }
    // Mutations that never break a fill would test nothing.
    EXPECT_GT(stopped, 0);
  }
}

}  // namespace
}  // namespace lv
