// Process-wide client state that outlives scenes: language, device identity, server clock,
// badge counts. The per-object members (player, board, lobby lists) join as their records land.
#pragma once

#include <cstdint>
#include <string>

namespace lv {

class GlobalData {
 public:
  static inline std::string currentLanguage = "en";  // "tr" or "en"
  static inline std::string deviceIdentifier{};
  static inline std::string appVersion{};
  static inline std::string deviceOS{};
  static inline std::string facebookAccessToken{};
  static inline double servertime = 0;
  static inline int32_t countDuelInviteRequests = 0;
  static inline int32_t countFriendshipInviteRequests = 0;
  static inline int32_t countUnreadMessages = 0;
  static inline std::string lastPlayedBoardId{};
};

}  // namespace lv
