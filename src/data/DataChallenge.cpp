#include "data/DataChallenge.h"

#include "data/DataEnvironment.h"
#include "data/DataJson.h"
#include "data/DataPlayer.h"
#include "platform/services/Numbers.h"

namespace lv {

namespace {

DataChallenge::StatElement ReadStatElement(const DataJsonReader& in) {
  DataChallenge::StatElement element;
  element.point = in.Int("point");
  element.score = in.Int("score");
  return element;
}

// One side ("p1" or "p2") and its unread count.
DataChallenge::Player ReadSide(const DataJsonReader& in, int32_t& unread) {
  DataChallenge::Player side;
  DataJsonReader game = in.Object("game");
  side.game.draw = game.Int("draw");
  side.game.lost = game.Int("lost");
  side.game.win = game.Int("win");
  DataJsonReader stats = in.Object("stats");
  side.stats.total = ReadStatElement(stats.Object("total"));
  side.stats.monthly = ReadStatElement(stats.Object("monthly"));
  side.stats.weekly = ReadStatElement(stats.Object("weekly"));
  side.level = in.Int("level");
  side.fbid = in.Text("fbid");
  side.bio = in.Has("bio") ? in.Text("bio") : std::string();
  side.pn = in.Text("pn");
  side.pid = in.Text("pid");
  side.duel = in.Int("duel");
  unread = in.Int("unread");
  return side;
}

}  // namespace

DataChallenge::DataChallenge(const std::string& opponentid) { opponent.pid = opponentid; }

DataChallenge::DataChallenge(const nlohmann::ordered_json& challengeData) {
  if (DataEnvironment::LogEnabled()) DataEnvironment::Log(datajson::Dump(challengeData));
  if (challengeData.is_null()) return;
  try {
    DataJsonReader in(challengeData);
    id = in.Text("_id");
    hasActiveDuel = in.Bool("duelactive");
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataChallenge", error);
    return;
  }
  if (!updateChallenge(challengeData)) return;
  // A conversation of the friends list comes with its newest message, so that the list shows
  // it and sorts by it before the chat was opened. It is held without counting as unread: the
  // count is the server's.
  if (challengeData.is_object() && challengeData.contains("lastmessage")) {
    auto newest = std::make_shared<DataSingleMessage>();
    if (newest->Fill(challengeData["lastmessage"]) && !newest->mid.empty()) {
      lastMessage = {newest->senderPn, newest->content, newest->time};
      messages.AddItem(newest);
    }
  }
}

DataChallenge::DataChallenge(const std::shared_ptr<DataSingleMessage>& singleMessage) {
  isFriend = true;
  if (const DataPlayer* me = DataEnvironment::SignedInPlayer()) {
    player.level = me->level;
    player.fbid = me->fbid.value_or(std::string());
    player.pn = me->pn;
    player.pid = me->pid.value_or(std::string());
    player.bio = me->bio;
  }
  if (singleMessage) {
    opponent.fbid = singleMessage->senderFbid;
    opponent.pn = singleMessage->senderPn;
    opponent.pid = singleMessage->senderId;
  }
  DataEnvironment::Log("single message initialization completed");
  addSingleMessage(singleMessage);
}

bool DataChallenge::updateChallenge(const nlohmann::ordered_json& challengeData) {
  try {
    DataJsonReader in(challengeData);
    if (in.Has("week")) week = in.Int("week");
    if (in.Has("month")) month = in.Int("month");
    int32_t unread1 = 0;
    int32_t unread2 = 0;
    Player p1 = ReadSide(in.Object("p1"), unread1);
    Player p2 = ReadSide(in.Object("p2"), unread2);
    const std::optional<std::string> me = DataEnvironment::SignedInPlayerId();
    if (me && p1.pid == *me) {
      player = std::move(p1);
      opponent = std::move(p2);
      unreadMessageCount = unread1;
    } else {
      player = std::move(p2);
      opponent = std::move(p1);
      unreadMessageCount = unread2;
    }
    isFriend = in.Bool("friend");
    return true;
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataChallenge", error);
    return false;
  }
}

void DataChallenge::addSingleMessage(const std::shared_ptr<DataSingleMessage>& singleMessage,
                                     bool countsAsUnread) {
  if (!singleMessage) return;
  if (lastMessage.time < singleMessage->time) {
    lastMessage = {singleMessage->senderPn, singleMessage->content, singleMessage->time};
  }
  messages.AddItem(singleMessage);
  if (!countsAsUnread) return;
  const std::optional<std::string> me = DataEnvironment::SignedInPlayerId();
  if (!me || singleMessage->senderId != *me) unreadMessageCount = SaturatingAdd(unreadMessageCount, 1);
}

}  // namespace lv
