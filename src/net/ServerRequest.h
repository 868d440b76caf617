// Names of the requests the client sends to the game server, each returning its code.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lv {

// Gives each request code a named accessor that builds a small string wrapper, so that callers of
// SocketController::Request do not spell codes by hand. The same code names the outgoing event, is
// stored with the pending request and names the event its reply arrives on. SocketController
// therefore registers its reply handler for the codes in commandsForAllReceived(): a reply under a
// code absent from that list would not reach its callback.
class ServerRequest {
 public:
  // Explicit, so that an arbitrary string does not silently become a request where a ServerRequest
  // is expected.
  explicit ServerRequest(std::string value) : Value(std::move(value)) {}

  // Compare a code held in a std::string with this member, as SocketController does with a stored
  // action: the string's own comparison operators are templates and do not apply the conversion
  // below.
  std::string Value;

  // Sent by SocketController before it repeats unacknowledged requests; the repeat happens in the
  // callback of its reply, so nothing is sent again until the server has answered this one.
  static ServerRequest CHECK_SERVER() { return ServerRequest("CH_SR"); }
  // The watchdog's probe of the connection, sent when requests stay unacknowledged. A pending one
  // is dropped rather than repeated when the others are sent again, since its only use is to show
  // whether the socket answers now.
  static ServerRequest CHECK_SOCKET() { return ServerRequest("CH_SK"); }
  // Also sent by SocketController itself, to restore a session the server has closed; the refused
  // request follows once this one is answered.
  static ServerRequest LOGIN_KELIME_OYUNU() { return ServerRequest("LG_LV"); }
  static ServerRequest LANGUAGE_SELECT() { return ServerRequest("LN_SL"); }
  // Also sent after a reconnection that lost replies, to bring the player record up to date
  // whatever the lost requests had changed.
  static ServerRequest GET_PLAYER_DATA() { return ServerRequest("G_PLD"); }
  static ServerRequest GET_OPPONENT_PROFILE_INFO() { return ServerRequest("G_OPI"); }
  static ServerRequest GET_PLAYER_BY_GAME_ID() { return ServerRequest("G_PBI"); }
  static ServerRequest GET_HOT_PLAYERS() { return ServerRequest("G_HPL"); }
  static ServerRequest GET_HOT_PLAYERS_BY_LANG() { return ServerRequest("G_HPBL"); }
  static ServerRequest GET_WAITING_BOARDS() { return ServerRequest("G_WBD"); }
  static ServerRequest GET_PRESENTS() { return ServerRequest("G_PRS"); }
  static ServerRequest JOIN_HOT_PLAYERS() { return ServerRequest("J_HPL"); }
  static ServerRequest GET_ACTIVE_BOARD() { return ServerRequest("G_ACB"); }
  static ServerRequest GET_CHALLENGE_DATA() { return ServerRequest("G_CHD"); }
  static ServerRequest GET_PLAYER_LETTERS() { return ServerRequest("G_PLL"); }
  static ServerRequest CHANGE_PLAYER_LETTER() { return ServerRequest("CH_PL"); }
  static ServerRequest PLAY_THE_RAUND() { return ServerRequest("PL_RD"); }
  static ServerRequest PASS_THE_RAUND() { return ServerRequest("PS_RD"); }
  static ServerRequest BLOCK_THE_OPPONENT() { return ServerRequest("BL_OP"); }
  static ServerRequest UNBLOCK_THE_OPPONENT() { return ServerRequest("UB_OP"); }
  static ServerRequest REPORT_THE_OPPONENT() { return ServerRequest("RP_OP"); }
  static ServerRequest UNREPORT_THE_OPPONENT() { return ServerRequest("UR_OP"); }
  static ServerRequest REQUEST_DUEL_FOR_HOT_PLAYER() { return ServerRequest("RD_HP"); }
  static ServerRequest REQUEST_DUEL_ON_RANDOM_BOARD() { return ServerRequest("RD_RB"); }
  static ServerRequest REQUEST_DUEL_FRIEND() { return ServerRequest("RD_FR"); }
  static ServerRequest USER_ACCEPTS_DUEL_REQUEST() { return ServerRequest("UA_DR"); }
  static ServerRequest USER_ACCEPTS_ALL_DUEL_REQUESTS() { return ServerRequest("UA_ADR"); }
  static ServerRequest USER_REJECTS_DUEL_REQUEST() { return ServerRequest("UR_DR"); }
  static ServerRequest GET_ACTIVE_DUEL_REQUESTS() { return ServerRequest("G_ADR"); }
  static ServerRequest GET_REQUEST_COUNTS() { return ServerRequest("G_RQC"); }
  static ServerRequest SEND_CHAT_MESSAGE() { return ServerRequest("SD_CM"); }
  static ServerRequest OPEN_PRESENT() { return ServerRequest("OP_PR"); }
  static ServerRequest UPGRADE_PLAYER_LETTER_FOR_LANG() { return ServerRequest("U_PLL"); }
  static ServerRequest SET_FB_LIKES() { return ServerRequest("S_FBL"); }
  static ServerRequest SET_USER_PHOTOS() { return ServerRequest("S_UPH"); }
  static ServerRequest REMOVE_A_PHOTO_FROM_PROFILE() { return ServerRequest("R_PFP"); }
  static ServerRequest PLAYER_BIO_UPDATE() { return ServerRequest("PB_UP"); }
  static ServerRequest GET_OPPONENT_SOCIAL_INFO() { return ServerRequest("GO_SI"); }
  static ServerRequest REQUEST_FRIENDSHIP() { return ServerRequest("RQ_FR"); }
  static ServerRequest GET_ACTIVE_FRIENDSHIP_REQUESTS() { return ServerRequest("GA_FR"); }
  static ServerRequest USER_ACCEPTS_FRIEND_REQUEST() { return ServerRequest("UA_FR"); }
  static ServerRequest USER_ACCEPTS_ALL_FRIEND_REQUESTS() { return ServerRequest("UA_AFR"); }
  static ServerRequest USER_REJECTS_FRIEND_REQUEST() { return ServerRequest("UR_FR"); }
  static ServerRequest GET_FRIENDS() { return ServerRequest("G_FRN"); }
  static ServerRequest CHECK_USER_INTERACTION() { return ServerRequest("CH_UI"); }
  static ServerRequest PURCHASE_WITH_GEM() { return ServerRequest("P_W_G"); }
  static ServerRequest REWARD_VIDEO_VIEWED() { return ServerRequest("RW_UVA"); }
  static ServerRequest REWARD_VIDEO_REMAINING_TIME() { return ServerRequest("RW_RT"); }
  static ServerRequest GET_GAME_PARAMETERS() { return ServerRequest("GG_PR"); }
  static ServerRequest GET_MESSAGE_LIST_BEFORE_TIMESTAMP() { return ServerRequest("ML_BT"); }
  static ServerRequest GET_OPPONENT_MESSAGES_BEFORE_TIMESTAMP() { return ServerRequest("MO_BT"); }
  static ServerRequest GET_MESSAGE_LIST_AFTER_TIMESTAMP() { return ServerRequest("ML_AT"); }
  static ServerRequest GET_OPPONENT_MESSAGES_AFTER_TIMESTAMP() { return ServerRequest("MO_AT"); }
  static ServerRequest GET_UNREAD_MESSAGE_COUNT() { return ServerRequest("G_UMC"); }
  static ServerRequest SET_OPPONENT_MESSAGES_AS_READ() { return ServerRequest("SO_MR"); }
  static ServerRequest REGISTER_PUSH_ID() { return ServerRequest("ONE_S"); }
  static ServerRequest FILL_ENERGY_WITH_GEM() { return ServerRequest("RW_FWG"); }
  static ServerRequest REWARD_VIDEO_FILL_ENERGY() { return ServerRequest("RW_FE"); }
  static ServerRequest GET_SOCIAL_DATA_FOR_PLAYER() { return ServerRequest("G_SOCD"); }

  // A push, not a request: the server refused a request for want of a session.
  static ServerRequest SERVER_RESPONSE_SESSION_CLOSED() { return ServerRequest("SR_SC"); }

  // The codes whose replies go through the request layer's reply handler, in catalogue
  // order; also the codes no screen sends, so that a reply on them is still matched.
  static const std::vector<std::string>& commandsForAllReceived();

  // The reference points into this object. With a temporary, as the accessors return, it is valid
  // until the end of the full expression: enough for a call argument, but a caller that keeps the
  // code must copy it into a std::string.
  operator const std::string&() const { return Value; }
  // Compares the text, because two calls of one accessor give two separate objects.
  bool operator==(const ServerRequest& other) const { return Value == other.Value; }
};

}  // namespace lv
