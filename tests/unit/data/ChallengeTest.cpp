/*
 * Checks how conversation and waiting-board records are built from server JSON and kept up to
 * date. Helpers build a valid challenge between "me", the signed-in player, and "other", and tests
 * then remove or spoil single fields. What matters throughout is which side counts as the
 * opponent, which values survive an incomplete or bad update, and how messages drive the unread
 * count and the list order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/DataChallenge.h"
#include "data/DataWaitingBoard.h"
#include "unit/data/DataTestWorld.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;
using test::DataTestWorld;

// Each number is base plus its own offset, so a value read from the wrong field or the wrong side
// does not match. With base 100, draw is 101 and level is 110.
Json Side(const std::string& pid, int unread, int base) {
  return Json{{"game", {{"draw", base + 1}, {"lost", base + 2}, {"win", base + 3}}},
              {"stats",
               {{"total", {{"point", base + 4}, {"score", base + 5}}},
                {"monthly", {{"point", base + 6}, {"score", base + 7}}},
                {"weekly", {{"point", base + 8}, {"score", base + 9}}}}},
              {"level", base + 10},
              {"fbid", "fb-" + pid},
              {"bio", "bio of " + pid},
              {"pn", "name " + pid},
              {"pid", pid},
              {"duel", base + 11},
              {"unread", unread}};
}

// The same two players are placed as p1 and p2 in either order. Their unread counts differ, 3 for
// "me" and 8 for "other", which reveals whose count was taken.
Json ValidChallenge(bool meFirst) {
  Json challenge = {{"_id", "c1"}, {"friend", true}, {"duelactive", true}, {"week", 51}, {"month", 12}};
  challenge[meFirst ? "p1" : "p2"] = Side("me", 3, 0);
  challenge[meFirst ? "p2" : "p1"] = Side("other", 8, 100);
  return challenge;
}

// The sender's id decides whether a message counts as unread, and mid identifies it when it
// arrives again.
std::shared_ptr<DataSingleMessage> Message(const std::string& mid, double time, const std::string& sender,
                                           const std::string& content = "hi") {
  auto message = std::make_shared<DataSingleMessage>();
  message->mid = mid;
  message->time = time;
  message->senderId = sender;
  message->senderPn = "pn " + sender;
  message->senderFbid = "fb " + sender;
  message->content = content;
  return message;
}

class Challenge : public DataTestWorld {};

TEST_F(Challenge, SortsTheSidesWhicheverOrderTheyCome) {
  // The expectations are the same in both rounds, because the sides are told apart by pid and not
  // by position.
  for (bool meFirst : {true, false}) {
    SCOPED_TRACE(meFirst ? "me as p1" : "me as p2");
    DataChallenge c(ValidChallenge(meFirst));
    EXPECT_EQ(c.id, "c1");
    EXPECT_TRUE(c.isFriend);
    EXPECT_TRUE(c.hasActiveDuel);
    EXPECT_EQ(c.week, 51);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.player.pid, "me");
    EXPECT_EQ(c.opponent.pid, "other");
    EXPECT_EQ(c.itemId(), "other");
    EXPECT_EQ(c.unreadMessageCount, 3);  // from the signed-in player's side
    EXPECT_EQ(c.opponent.game.draw, 101);
    EXPECT_EQ(c.opponent.game.win, 103);
    EXPECT_EQ(c.opponent.stats.total.point, 104);
    EXPECT_EQ(c.opponent.stats.weekly.score, 109);
    EXPECT_EQ(c.opponent.level, 110);
    EXPECT_EQ(c.opponent.duel, 111);
    EXPECT_EQ(c.opponent.fbid, "fb-other");
    EXPECT_EQ(c.opponent.pn, "name other");
    EXPECT_EQ(c.player.stats.monthly.point, 6);
    EXPECT_EQ(c.messages.Count(), 0);
  }
}

TEST_F(Challenge, UpdateKeepsWhatTheObjectLeavesOut) {
  // Built with "me" as p1, while the update below has "me" as p2, so the update also has to sort
  // the sides again.
  DataChallenge c(ValidChallenge(true));
  c.addSingleMessage(Message("m1", 50, "other"));
  Json next = ValidChallenge(false);
  next.erase("week");
  // A null month is treated like the missing week: both keep their earlier values, 12 and 51.
  next["month"] = nullptr;
  next["p1"].erase("bio");
  next["friend"] = false;
  next["_id"] = "changed";
  next["duelactive"] = false;
  ASSERT_TRUE(c.updateChallenge(next));
  EXPECT_EQ(c.week, 51);
  EXPECT_EQ(c.month, 12);
  // The sides are replaced whole, so a field missing inside one becomes empty, unlike week and
  // month at the top level.
  EXPECT_EQ(c.opponent.bio, "");  // a side without bio
  EXPECT_FALSE(c.isFriend);
  EXPECT_EQ(c.id, "c1");         // set at construction only
  EXPECT_TRUE(c.hasActiveDuel);  // likewise
  EXPECT_EQ(c.messages.Count(), 1);
  EXPECT_EQ(c.lastMessage.time, 50);
}

TEST_F(Challenge, ABadSideChangesNeitherSide) {
  DataChallenge c(ValidChallenge(true));
  Json bad = ValidChallenge(false);
  bad["week"] = 60;
  bad["p2"]["stats"]["weekly"]["score"] = "many";  // the second side read fails
  // This side is valid on its own, yet the opponent's level stays at 110. Both sides have to be
  // read successfully before either is stored.
  bad["p1"]["level"] = 1;
  EXPECT_FALSE(c.updateChallenge(bad));
  EXPECT_EQ(c.week, 60);  // read before the sides
  EXPECT_EQ(c.opponent.level, 110);
  EXPECT_EQ(c.unreadMessageCount, 3);
  // The log entry gives the full path of the field that could not be read.
  EXPECT_TRUE(Logged("p2.stats.weekly.score"));
}

TEST_F(Challenge, NullAndStrangers) {
  // A null object gives a record with default values and does not throw.
  DataChallenge empty{Json(nullptr)};
  EXPECT_EQ(empty.id, "");
  EXPECT_EQ(empty.opponent.pid, "");
  EXPECT_FALSE(empty.isFriend);

  DataChallenge stranger("x9");
  EXPECT_EQ(stranger.itemId(), "x9");
  EXPECT_EQ(stranger.messages.Count(), 0);
  EXPECT_EQ(stranger.week, 0);

  Json noWeek = ValidChallenge(true);
  // With no earlier value to keep, a missing week is 0 at construction, while in an update it
  // would stay unchanged.
  noWeek.erase("week");
  EXPECT_EQ(DataChallenge(noWeek).week, 0);
}

TEST_F(Challenge, Messages) {
  DataChallenge c(std::string("other"));
  c.addSingleMessage(Message("m2", 200, "other", "newest"));
  // An older message joins the list and raises the unread count to 2, but lastMessage and the sort
  // value stay with the message of time 200.
  c.addSingleMessage(Message("m1", 100, "other", "older"));  // older: lastMessage stays
  EXPECT_EQ(c.lastMessage.text, "newest");
  EXPECT_EQ(c.lastMessage.sender, "pn other");
  EXPECT_EQ(c.sortValue(), 200);
  EXPECT_EQ(c.unreadMessageCount, 2);
  c.addSingleMessage(Message("m3", 300, "me", "mine"));  // own message: no unread
  EXPECT_EQ(c.unreadMessageCount, 2);
  EXPECT_EQ(c.lastMessage.text, "mine");
  EXPECT_EQ(c.messages.Keys(), (std::vector<std::string>{"m3", "m2", "m1"}));  // newest first
  c.addSingleMessage(Message("m1", 400, "other", "edited"));                   // a known mid replaces
  EXPECT_EQ(c.messages.Count(), 3);
  EXPECT_EQ(c.messages[0]->content, "edited");
  // The replaced m1 now has time 400 and leads the list. The minimum still says 100 although no
  // message has that time any more, so it is the lowest time seen and not the lowest present.
  EXPECT_EQ(c.messages.sortValMin, 100);
}

TEST_F(Challenge, StartedByAMessage) {
  // Set before the construction because the player's side is filled from the signed-in player at
  // that moment.
  me->fbid = "my-fb";
  // A message from an unknown sender is enough to open a conversation: the sender becomes the
  // opponent, and the message itself is added and counted as unread.
  DataChallenge c(Message("m1", 10, "stranger", "hello"));
  EXPECT_TRUE(c.isFriend);
  EXPECT_EQ(c.player.pid, "me");
  EXPECT_EQ(c.player.pn, "Me");
  EXPECT_EQ(c.player.level, 7);
  EXPECT_EQ(c.player.fbid, "my-fb");
  EXPECT_EQ(c.player.bio, "my bio");
  EXPECT_EQ(c.player.stats.total.score, 0);
  EXPECT_EQ(c.opponent.pid, "stranger");
  EXPECT_EQ(c.opponent.pn, "pn stranger");
  EXPECT_EQ(c.opponent.fbid, "fb stranger");
  EXPECT_EQ(c.messages.Count(), 1);
  EXPECT_EQ(c.lastMessage.text, "hello");
  EXPECT_EQ(c.unreadMessageCount, 1);
  EXPECT_TRUE(Logged("single message initialization completed"));
}

TEST_F(Challenge, FriendListOrderFollowsTheNewestMessage) {
  LVDataContainer<std::shared_ptr<DataChallenge>> friends(true, true);
  auto a = std::make_shared<DataChallenge>(std::string("a"));
  auto b = std::make_shared<DataChallenge>(std::string("b"));
  a->addSingleMessage(Message("1", 10, "a"));
  b->addSingleMessage(Message("2", 20, "b"));
  friends.AddItem(a);
  friends.AddItem(b);
  EXPECT_EQ(friends.Keys(), (std::vector<std::string>{"b", "a"}));
  a->addSingleMessage(Message("3", 30, "a"));
  // The new message raises a's sort value from 10 to 30, above b's 20, and Sort applies the
  // changed values to the order.
  friends.Sort();
  EXPECT_EQ(friends.Keys(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Challenge, AConversationComesWithItsNewestMessage) {
  Json listed = ValidChallenge(true);
  listed["lastmessage"] = {{"mid", "m9"}, {"sender", "other"},    {"time", 1234.5},
                           {"type", 1},   {"content", "see you"}, {"pn", "name other"}};
  DataChallenge c(listed);
  EXPECT_EQ(c.lastMessage.text, "see you");
  EXPECT_EQ(c.lastMessage.sender, "name other");
  EXPECT_EQ(c.sortValue(), 1234.5);
  EXPECT_EQ(c.unreadMessageCount, 3) << "the server's count, the message not counted again";
  ASSERT_EQ(c.messages.Count(), 1);
  EXPECT_EQ(c.messages.sortValMin, 1234.5) << "the chat pages back from it";

  // Plain text, a time of the wrong type and an empty object are each ignored as a last message,
  // while the rest of the conversation is still read.
  for (const Json& odd : {Json("x"), Json{{"mid", "m1"}, {"time", "soon"}}, Json::object()}) {
    listed["lastmessage"] = odd;
    DataChallenge kept(listed);
    EXPECT_EQ(kept.opponent.pid, "other") << odd.dump();
    EXPECT_EQ(kept.lastMessage.time, 0) << odd.dump();
    EXPECT_EQ(kept.messages.Count(), 0) << odd.dump();
  }
}

class WaitingBoard : public DataTestWorld {};

TEST_F(WaitingBoard, RowText) {
  struct Case {
    int type, raund;
    std::string expected;
  };
  // Type 1 shows the first-move text in round 1 and the opponent's name later. Type 2 shows the
  // name from round 1 on, and the types 3 and 0 fall back to the general board text.
  for (const Case& c : {Case{1, 1, "First Move"}, Case{1, 4, "Rival"}, Case{2, 1, "Rival"},
                        Case{2, 7, "Rival"}, Case{3, 1, "Board"}, Case{0, 2, "Board"}}) {
    DataWaitingBoard board;
    board.type = c.type;
    board.raund = c.raund;
    board.opponent.pn = "Rival";
    EXPECT_EQ(board.GetRowText(), c.expected) << c.type << "/" << c.raund;
  }
  DataWaitingBoard fresh;
  fresh.type = 1;
  fresh.raund = 1;
  // The text is worked out at the call, so a language change after the board was filled still
  // takes effect.
  GlobalData::currentLanguage = "tr";
  EXPECT_EQ(fresh.GetRowText(), "İlk Hamle");
}

TEST_F(WaitingBoard, OpponentFromLastMoveOrDuel) {
  const Json last = {{"point", 12}, {"pid", "lm"}, {"pn", "Last"}, {"fbid", "f"}};
  const Json guest = {{"point", 1}, {"pid", "g"}, {"pn", "Guest"}, {"fbid", ""}};
  const Json inviter = {{"point", 2}, {"pid", "i"}, {"pn", "Inviter"}, {"fbid", ""}};
  Json plain = {{"_id", "b1"}, {"lang", "en"}, {"type", 1}, {"raund", 3}, {"lastmove", last}};
  // Without a duel entry, the opponent is the player of the last move.
  DataWaitingBoard board(plain);
  EXPECT_EQ(board.id, "b1");
  EXPECT_EQ(board.lastMove.point, 12);
  EXPECT_EQ(board.opponent.pid, "lm");
  EXPECT_FALSE(board.isDuel);

  Json duel = plain;
  duel["type"] = 2;
  // The duel entry takes precedence over the last move, which is still present. The guest is "g"
  // in both variants, so the inviter's pid alone changes the outcome.
  duel["duel"] = {{"guest", guest}, {"inviter", inviter}};
  EXPECT_EQ(DataWaitingBoard(duel).opponent.pid, "i");  // the player is the guest
  duel["duel"]["inviter"]["pid"] = "me";
  DataWaitingBoard mine(duel);
  EXPECT_TRUE(mine.isDuel);
  EXPECT_EQ(mine.opponent.pid, "g");  // the player invited: the guest is the opponent
  EXPECT_EQ(mine.duel.inviter.point, 2);

  Json first = {{"_id", "b2"}, {"lang", "tr"}, {"type", 1}, {"raund", 1}};
  // A board without a last move or duel is valid: the opponent stays empty, and the row shows the
  // first-move text and needs no name.
  DataWaitingBoard fresh(first);
  EXPECT_EQ(fresh.opponent.pid, "");
  EXPECT_EQ(fresh.lastMove.point, 0);
  EXPECT_EQ(fresh.GetRowText(), "First Move");
}

}  // namespace
}  // namespace lv
