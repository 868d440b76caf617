// The signed-in player's relation to one other player: friendship, a running duel, their
// scores against each other and their conversation. The server sends the two sides as "p1"
// and "p2" in either order; the record sorts them into player (the signed-in one) and opponent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DataSingleMessage.h"
#include "data/LVDataContainer.h"
#include "data/LVDataObjectBase.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class DataChallenge : public LVDataObjectBase {
 public:
  struct LastMessage {
    std::string sender;  // the sender's display name
    std::string text;
    double time = 0;
  };
  struct StatElement {
    int32_t score = 0;
    int32_t point = 0;
  };
  struct Stats {
    StatElement weekly;
    StatElement monthly;
    StatElement total;
  };
  struct Game {
    int32_t draw = 0;
    int32_t lost = 0;
    int32_t win = 0;
  };
  struct Player {
    Stats stats;
    Game game;
    int32_t level = 0;
    std::string fbid;
    std::string pn;
    std::string pid;
    std::string bio;
    int32_t duel = 0;
  };

  std::string id;
  bool isFriend = false;
  bool hasActiveDuel = false;
  int32_t unreadMessageCount = 0;
  int32_t week = 0;
  int32_t month = 0;
  LVDataContainer<std::shared_ptr<DataSingleMessage>> messages{true, true};  // newest first
  LastMessage lastMessage;
  Player player;
  Player opponent;

  DataChallenge() = default;
  // A record that knows only the opponent's id.
  explicit DataChallenge(const std::string& opponentid);
  explicit DataChallenge(const char* opponentid) : DataChallenge(std::string(opponentid)) {}
  // From a challenge object; null leaves the record empty. An optional "lastmessage" (a message
  // object) becomes lastMessage and the first message held.
  explicit DataChallenge(const nlohmann::ordered_json& challengeData);
  // A friend's record started by a chat message from a player not yet in the friends list.
  explicit DataChallenge(const std::shared_ptr<DataSingleMessage>& singleMessage);

  // Refreshes the sides, the counts and the friendship from a challenge object. Both sides are
  // read whole before anything of them is applied; a bad key stops the refresh (logged).
  bool updateChallenge(const nlohmann::ordered_json& challengeData);
  // Adds one message (a known mid replaces the held one). A message of the opponent counts as
  // unread unless it comes from the stored history (countsAsUnread false): the history's
  // unread messages are counted by the server already.
  void addSingleMessage(const std::shared_ptr<DataSingleMessage>& singleMessage, bool countsAsUnread = true);

  std::string itemId() const override { return opponent.pid; }
  double sortValue() const override { return lastMessage.time; }
};

}  // namespace lv
