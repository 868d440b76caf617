// The one global client state: the signed-in player, the open board, the lobby's lists, the
// language, the device identity and the server clock as last reported. It lives on an element
// of the first scene, keeps itself alive across scene loads, and is reached as
// GlobalData::Instance(). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/LVDataContainer.h"
#include "platform/engine/Behaviour.h"
#include "platform/services/JsonUtil.h"

namespace lv {

// The records are named only: a file that reads one includes its header.
class DataBoard;
class DataChallenge;
class DataHotPlayer;
class DataPlayer;
class DataRequest;
class DataShopItem;
class DataWaitingBoard;

class GlobalData : public Behaviour {
 public:
  GlobalData();
  ~GlobalData() override;

  // --- process-wide values (kept when scenes are reloaded)
  static GlobalData* Instance();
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

  // Push notifications are set up through this when the first global state wakes (the push
  // starter installs it); empty means there is nothing to set up.
  static inline std::function<void()> setUpPushNotifications{};

  // --- members (re-created by ClearGlobalData)
  std::shared_ptr<DataPlayer> player;  // never null
  std::shared_ptr<DataBoard> board;
  std::shared_ptr<DataChallenge> activeChallenge;  // set by the screens; none at first
  std::vector<DataShopItem> shopItemsListGoldPacks;
  std::vector<DataWaitingBoard> waitingBoardList;
  LVDataContainer<std::shared_ptr<DataHotPlayer>> hotPlayerList{true, true};
  LVDataContainer<std::shared_ptr<DataRequest>> activeDuelRequests{false, false};
  LVDataContainer<std::shared_ptr<DataRequest>> activeFriendRequests{false, false};
  LVDataContainer<std::shared_ptr<DataChallenge>> friendList{true, true};
  std::map<std::string, std::string> unsentMessages;

  // Signed in exactly when the player record has a pid (an empty one counts).
  bool isLoggedIn() const;

  // With no stored "lang": the system language ("tr" for Turkish, else "en") is used, stored
  // and saved at once. With one: that value, when it names a language of the client.
  static void DetermineLanguage();
  // The language start-up uses: the stored "lang", else the system language; nothing stored.
  static std::string StartUpLanguage();

  // `servertime` := the reply's "servertime" when it is a number (diagnostics only).
  static void RecordServerTime(const Json& reply);

  void LoadHotPlayers(const Json& listOfHotPlayers);
  void addNewHotPlayerData(const Json& hotPlayerData);
  // A request is stored under its inviter; one without an inviter, or from the signed-in
  // player, is left out (false).
  void loadActiveDuelRequests(const Json& duelRequestsData);
  bool addSingleDuelRequest(const Json& obj);
  void loadActiveFriendRequests(const Json& friendRequestsData);
  bool addSingleFriendRequest(const Json& obj);
  // The friend's record, or a fresh one for a stranger (not added to friendList).
  std::shared_ptr<DataChallenge> getChallengeDataByPlayerId(const std::string& pid);

  // Sign-out: forgets the stored sign-in values (the token leaves the credential store) and
  // empties the player, the lists, the token in memory, the active challenge, the counts and
  // the last board played. The language, the device values, the gold packs and the server
  // clock stay.
  void ClearGlobalData();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool registered_ = false;
};

}  // namespace lv
