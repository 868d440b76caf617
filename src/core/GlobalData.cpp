#include "core/GlobalData.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataChallenge.h"
#include "data/DataHotPlayer.h"
#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "data/DataShopItem.h"
#include "data/DataWaitingBoard.h"
#include "match/DataBoard.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"

namespace lv {
namespace {

constexpr const char* kLangKey = "lang";

bool IsClientLanguage(const std::string& lang) { return lang == "tr" || lang == "en"; }

std::string SystemLanguageChoice() { return Device().systemLanguage == "tr" ? "tr" : "en"; }

}  // namespace

GlobalData::GlobalData() : player(std::make_shared<DataPlayer>()), board(std::make_shared<DataBoard>()) {}

GlobalData::~GlobalData() = default;

bool GlobalData::isLoggedIn() const { return player && player->pid.has_value(); }

GlobalData* GlobalData::Instance() { return SingleInstance<GlobalData>::Get(); }

void GlobalData::Awake() {
  if (Instance() == nullptr && setUpPushNotifications) setUpPushNotifications();
  if (!SingleInstance<GlobalData>::Claim(this)) return;  // a later copy removes itself
  registered_ = true;
  SceneManager::DontDestroyOnLoad(element());
}

void GlobalData::Start() {
  if (!registered_) return;
  log::ClientSwitchOff();
  appVersion = Device().appVersion;
  deviceIdentifier = Device().deviceIdentifier;
  deviceOS = "android";
  currentLanguage = StartUpLanguage();
  Localization::Init();
}

std::string GlobalData::StartUpLanguage() {
  const std::string stored = Prefs().GetString(kLangKey, "");
  return IsClientLanguage(stored) ? stored : SystemLanguageChoice();
}

void GlobalData::DetermineLanguage() {
  if (!Prefs().HasKey(kLangKey)) {
    currentLanguage = SystemLanguageChoice();
    Prefs().SetString(kLangKey, currentLanguage);
    Prefs().Save();
    return;
  }
  // The stored value stays as it is; a value that names no language of the client (empty,
  // damaged) must not reach the text table, which knows only "tr" and "en".
  const std::string stored = Prefs().GetString(kLangKey, "en");
  currentLanguage = IsClientLanguage(stored) ? stored : SystemLanguageChoice();
}

void GlobalData::RecordServerTime(const Json& reply) {
  JsonStatus status;
  const double t = json::GetDouble(reply, "servertime", servertime, &status);
  if (status == JsonStatus::Ok || status == JsonStatus::Converted) servertime = t;
}

void GlobalData::LoadHotPlayers(const Json& listOfHotPlayers) {
  if (!listOfHotPlayers.is_array()) return;
  for (const auto& element : listOfHotPlayers) addNewHotPlayerData(element);
}

void GlobalData::addNewHotPlayerData(const Json& hotPlayerData) {
  hotPlayerList.AddItem(std::make_shared<DataHotPlayer>(hotPlayerData));
}

void GlobalData::loadActiveDuelRequests(const Json& duelRequestsData) {
  if (!duelRequestsData.is_array()) return;
  for (const auto& element : duelRequestsData) addSingleDuelRequest(element);
}

namespace {
std::shared_ptr<DataRequest> UsableRequest(const Json& obj, const DataPlayer* me) {
  auto request = std::make_shared<DataRequest>(obj);
  const bool fromMe = me && me->pid && *me->pid == request->inviter.pid;
  if (request->inviter.pid.empty() || fromMe) {
    log::Line("[GlobalData] a request without another player as inviter is left out");
    return nullptr;
  }
  log::Line("Added: " + request->inviter.pid);
  return request;
}
}  // namespace

bool GlobalData::addSingleDuelRequest(const Json& obj) {
  auto request = UsableRequest(obj, player.get());
  if (request) activeDuelRequests.AddItem(request);
  return request != nullptr;
}

void GlobalData::loadActiveFriendRequests(const Json& friendRequestsData) {
  if (!friendRequestsData.is_array()) return;
  for (const auto& element : friendRequestsData) addSingleFriendRequest(element);
}

bool GlobalData::addSingleFriendRequest(const Json& obj) {
  auto request = UsableRequest(obj, player.get());
  if (request) activeFriendRequests.AddItem(request);
  return request != nullptr;
}

std::shared_ptr<DataChallenge> GlobalData::getChallengeDataByPlayerId(const std::string& pid) {
  if (auto known = friendList.Get(pid)) return known;
  return std::make_shared<DataChallenge>(pid);
}

void GlobalData::ClearGlobalData() {
  Preferences& prefs = Prefs();
  prefs.DeleteKey(kAccessTokenKey);  // out of the credential store, not just emptied
  prefs.SetString("FacebookUserId", "");
  prefs.SetString("FacebookTokenExpirationDate", "");
  prefs.SetInt("FacebookLogin", 0);
  prefs.Save();

  player = std::make_shared<DataPlayer>();
  board = std::make_shared<DataBoard>();
  waitingBoardList.clear();
  activeDuelRequests = LVDataContainer<std::shared_ptr<DataRequest>>(false, false);
  activeFriendRequests = LVDataContainer<std::shared_ptr<DataRequest>>(false, false);
  hotPlayerList = LVDataContainer<std::shared_ptr<DataHotPlayer>>(true, true);
  friendList = LVDataContainer<std::shared_ptr<DataChallenge>>(true, true);
  unsentMessages.clear();

  // Nothing of the previous player stays for the next one: the token (a credential) in
  // memory, the opponent last looked at, the badge counts and the last board played.
  facebookAccessToken.clear();
  activeChallenge.reset();
  countDuelInviteRequests = 0;
  countFriendshipInviteRequests = 0;
  countUnreadMessages = 0;
  lastPlayedBoardId.clear();
}

}  // namespace lv
