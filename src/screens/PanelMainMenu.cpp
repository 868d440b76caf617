#include "screens/PanelMainMenu.h"

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "match/DataBoard.h"
#include "net/ServerRequest.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerWaitingBoards.h"

namespace lv {

using kit::SetText;

namespace {
// "data" of a reply when it is an object.
const Json* Data(const Json& reply) {
  const Json* d = json::Find(reply, "data");
  return d && d->is_object() ? d : nullptr;
}
}  // namespace

PanelMainMenu* PanelMainMenu::Instance() { return SingleInstance<PanelMainMenu>::Get(); }

PanelMainMenu::Hooks& PanelMainMenu::hooks() {
  static Hooks h;
  return h;
}

void PanelMainMenu::Awake() { SingleInstance<PanelMainMenu>::Claim(this); }

void PanelMainMenu::OnDestroy() { SingleInstance<PanelMainMenu>::Release(this); }

void PanelMainMenu::OnApplicationPause(bool) { leftApp = true; }

void PanelMainMenu::Start() {
  hooks().popups.HideLoading();
  SetTextsEmpty();
  if (Screen::width() > 0) {
    ApplyWideScreenFix(static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()));
  }
  flagMap["tr"] = flags.size() > 0 ? flags[0] : "";
  flagMap["en"] = flags.size() > 1 ? flags[1] : "";
  if (buttonJoinHotPlayers) buttonJoinHotPlayers->SetActive(false);
  if (panelWaitingBoards) panelWaitingBoards->SetActive(false);
  if (buttonWaitingBoards) buttonWaitingBoards->SetActive(false);
  SetTextViewStrings();
  ShowPanel();
  PrepareListElements();
  GlobalData* gd = GlobalData::Instance();
  if (gd && gd->isLoggedIn()) InitAfterLogin();
}

void PanelMainMenu::ApplyWideScreenFix(float heightOverWidth) {
  if (!(heightOverWidth < 1.5f)) return;
  if (panelProfile) panelProfile->rt.sizeDelta.y = 120;
  // The flag moves down in the lower area, clear of the settings gear in its corner.
  if (imageFlag && imageFlag->element()) imageFlag->element()->rt.anchoredPosition.y = -8;
  if (panelHotPlayers) {
    panelHotPlayers->rt.anchoredPosition.y = -160;
    panelHotPlayers->rt.sizeDelta.y = 90;
  }
  if (panelMiddle) {
    Vec2 max = panelMiddle->rt.offsetMax();
    panelMiddle->rt.setOffsetMax({max.x, -250});
  }
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding.

void PanelMainMenu::ShowPanel() {
  if (hooks().showScreen) {
    hooks().showScreen();
  } else if (panelBase) {
    panelBase->SetActive(true);
  }
  // Shown again: pushes that came while another screen was shown found the row hidden, so it
  // is drawn again from the global state (nothing is asked of the server). The first show, at
  // the start, waits for the list's reply instead.
  if (hotPlayers && shownOnce_) hotPlayers->updateHotPlayerList();
  shownOnce_ = true;
}

void PanelMainMenu::HidePanel() {
  if (panelBase) panelBase->SetActive(false);
}

void PanelMainMenu::FadeOutPanel() {
  if (!panelBase) return;
  CanvasGroup* g = panelBase->get<CanvasGroup>();
  if (!g) g = panelBase->add<CanvasGroup>();
  g->interactable = false;
  g->alpha = 1;
  FadeAlphaFromTo(g, 1, 0, 1, 0, BindAlive(this, [this] { HidePanel(); }));
}

void PanelMainMenu::FadeOutPanels() {
  if (hooks().coverFadeIn) hooks().coverFadeIn();
}

CoroutineTask PanelMainMenu::FadeTask(CanvasGroup* panel, float to, float time, float delay,
                                      std::function<void()> fn) {
  if (delay > 0) co_await Wait::Seconds(delay);
  const float sign = to >= panel->alpha ? 1.0f : -1.0f;
  while (true) {
    co_await Wait::FixedUpdate();
    panel->alpha += sign * (time > 0 ? Time::fixedDeltaTime() / time : 1.0f);
    if ((sign > 0 && panel->alpha >= to) || (sign < 0 && panel->alpha <= to)) {
      panel->alpha = to;
      break;
    }
  }
  if (fn) fn();
}

void PanelMainMenu::FadeAlphaFromTo(CanvasGroup* panel, float from, float to, float time, float delay,
                                    std::function<void()> function) {
  if (!panel) return;
  panel->alpha = from;
  if (!element() || !element()->activeInHierarchy()) {
    panel->alpha = to;
    if (function) function();
    return;
  }
  StartCoroutine(FadeTask(panel, to, time, delay, std::move(function)));
}

// ---------------------------------------------------------------------------------------------
// Requests.

void PanelMainMenu::Send(const std::string& code, Json data, Callback cb) {
  SendRequest(hooks().request, code, std::move(data), std::move(cb));
}

void PanelMainMenu::GetWaitingBoards() {
  if (waitingBoards) waitingBoards->GetWaitingBoards();
}

void PanelMainMenu::GetHotPlayers() {
  if (hotPlayers) hotPlayers->GetHotPlayers();
}

void PanelMainMenu::PrepareListElements() {
  // The lists are parts of the lobby and send through its Requester.
  if (waitingBoards) {
    waitingBoards->request = hooks().request;
    waitingBoards->preparedElementCount = preparedElementCount;
    waitingBoards->instantiateWaitingBoardRows();
  }
  if (hotPlayers) {
    hotPlayers->request = hooks().request;
    hotPlayers->preparedHotPlayerElementCount = preparedHotPlayerElementCount;
    hotPlayers->instantiateHotPlayerBases();
  }
}

void PanelMainMenu::InitAfterLogin() {
  GetPlayerData();
  GetWaitingBoards();
  GetHotPlayers();
  RequestInviteCounts();
  GetUnreadMessageCount();
  auto it = flagMap.find(GlobalData::currentLanguage);
  if (imageFlag && it != flagMap.end()) imageFlag->setSprite(it->second);
  GetActiveBoard();
  GetPlayerLetters();
}

void PanelMainMenu::GetPlayerData() {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player) return;
  const DataPlayer& me = *gd->player;
  SetText(textPlayerName, me.pn);
  if (hooks().setTopValues) {
    hooks().setTopValues();
  } else {
    EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  }
  if (imagePlayer) {
    if (hooks().loadPlayerPhoto) {
      hooks().loadPlayerPhoto(imagePlayer, me.fbid.value_or(""), me.pid.value_or(""));
    } else {
      imagePlayer->setSprite("avatar_" + std::to_string(std::hash<std::string>{}(me.pid.value_or("")) % 10));
    }
  }
  LoadPlayerSocialContent();
}

void PanelMainMenu::LoadPlayerSocialContent() {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player || !gd->player->pid) return;
  Send(ServerRequest::GET_SOCIAL_DATA_FOR_PLAYER().Value, Json{{"pid", *gd->player->pid}},
       Bind(this, &PanelMainMenu::OnSocialData));
}

void PanelMainMenu::OnSocialData(const Json& reply) {
  log::Debug("LoadPlayerSocialContent Response data: {}", json::ForLog{reply});
  const Json* d = Data(reply);
  const Json* social = d ? json::Find(*d, "social") : nullptr;
  GlobalData* gd = GlobalData::Instance();
  if (!social || !gd || !gd->player) return;
  gd->player->LoadSocialData(*social);
}

void PanelMainMenu::RequestInviteCounts() {
  Send(ServerRequest::GET_REQUEST_COUNTS().Value, Json::object(), Bind(this, &PanelMainMenu::OnInviteCounts));
}

void PanelMainMenu::OnInviteCounts(const Json& reply) {
  log::Debug("RequestInviteCounts Response data: {}", json::ForLog{reply});
  const Json* count = json::FindPath(reply, {"data", "count"});
  if (!count || !count->is_object()) return;
  JsonStatus st = JsonStatus::Ok;
  const int32_t duel = json::GetInt(*count, "duel", 0, &st);
  if (st != JsonStatus::Missing && st != JsonStatus::WrongType) GlobalData::countDuelInviteRequests = duel;
  const int32_t friends = json::GetInt(*count, "friend", 0, &st);
  if (st != JsonStatus::Missing && st != JsonStatus::WrongType)
    GlobalData::countFriendshipInviteRequests = friends;
  if (hooks().updateBadges) hooks().updateBadges();
}

void PanelMainMenu::GetUnreadMessageCount() {
  Send(ServerRequest::GET_UNREAD_MESSAGE_COUNT().Value, Json::object(),
       Bind(this, &PanelMainMenu::OnUnreadMessageCount));
}

void PanelMainMenu::OnUnreadMessageCount(const Json& reply) {
  log::Debug("GetUnreadMessageCount Response data: {}", json::ForLog{reply});
  const Json* d = Data(reply);
  if (!d) return;
  JsonStatus st = JsonStatus::Ok;
  const int32_t n = json::GetInt(*d, "messagecount", 0, &st);
  if (st == JsonStatus::Missing || st == JsonStatus::WrongType) return;
  GlobalData::countUnreadMessages = n;
  if (hooks().updateBadges) hooks().updateBadges();
}

void PanelMainMenu::GetActiveBoard() {
  Send(ServerRequest::GET_ACTIVE_BOARD().Value, Json::object(), Bind(this, &PanelMainMenu::OnActiveBoard));
}

void PanelMainMenu::OnActiveBoard(const Json& reply) {
  log::Debug("GetActiveBoard Response data: {}", json::ForLog{reply});
  GlobalData* gd = GlobalData::Instance();
  const Json* d = Data(reply);
  if (!gd || !d) return;
  const Json* boardJson = json::Find(*d, "board");
  if (!boardJson) {
    log::Debug("GetActiveBoard: the reply has no board");
    return;
  }
  auto board = gd->board ? gd->board : std::make_shared<DataBoard>();
  const std::string ownPid = gd->player && gd->player->pid ? *gd->player->pid : "";
  if (!board->Initialize(*boardJson, ownPid, Constants::fillratio)) return;
  gd->board = board;
  const Json* challenge = json::Find(*d, "challenge");
  if (!challenge || !challenge->is_object()) return;
  auto c = std::make_shared<DataChallenge>(*challenge);
  board->challenge = c;
  gd->activeChallenge = c;
  log::Debug("GetActiveBoard challenge data: {}", json::ForLog{*d});
  if (const Json* letters = json::Find(*d, "letters"); letters && gd->player)
    gd->player->UpdateLetters(*letters);
  if (auto known = gd->friendList.Get(board->opponent.pid)) known->updateChallenge(*challenge);
}

void PanelMainMenu::GetPlayerLetters() {
  Send(ServerRequest::GET_PLAYER_LETTERS().Value, Json::object(),
       Bind(this, &PanelMainMenu::OnPlayerLetters));
}

void PanelMainMenu::OnPlayerLetters(const Json& reply) {
  log::Debug("GetPlayerLetters Response data: {}", json::ForLog{reply});
  GlobalData* gd = GlobalData::Instance();
  const Json* d = Data(reply);
  if (!gd || !gd->player || !d) return;
  if (const Json* letters = json::Find(*d, "letters")) gd->player->UpdateLetters(*letters);
  if (const Json* cards = json::Find(*d, "cards")) gd->player->SetLetterUpgrades(*cards);
}

void PanelMainMenu::GetPresents() {
  Send(ServerRequest::GET_PRESENTS().Value,
       Json{{"timestamp", std::to_string(Utility::GetTimestamp())}, {"count", "20"}},
       Bind(this, &PanelMainMenu::OnPresents));
}

void PanelMainMenu::OnPresents(const Json& reply) {
  log::Debug("GetPresentsResponse data: {}", json::ForLog{reply});
}

void PanelMainMenu::LanguageSettingsUpdated() {
  if (hooks().reloadWordList) hooks().reloadWordList();
  if (GlobalData* gd = GlobalData::Instance()) gd->hotPlayerList.RemoveAll();
  GetHotPlayers();
  GetWaitingBoards();
  GetActiveBoard();
  GetPlayerLetters();
  SetTextViewStrings();
}

// ---------------------------------------------------------------------------------------------
// Texts.

void PanelMainMenu::ShowSoundState() {
  const bool muted = hooks().soundMuted && hooks().soundMuted();
  if (imageSound && audioIcons.size() >= 2) imageSound->setSprite(audioIcons[muted ? 0 : 1]);
  SetText(textSound, muted ? Localization::SOUND_OFF() : Localization::SOUND_ON());
}

void PanelMainMenu::SetTextViewStrings() {
  auto it = flagMap.find(GlobalData::currentLanguage);
  if (imageFlag && it != flagMap.end()) imageFlag->setSprite(it->second);
  SetText(textPlay, Localization::PLAY_BUTTON());
  SetText(textRateUs, Localization::RATE_US());
  SetText(textWriteUs, Localization::WRITE_US());
  SetText(textSettings, Localization::SETTINGS());
  SetText(textHotPlayersTitle, Localization::HOT_PLAYERS_TITLE());
  SetText(textJoinHotPlayers, Localization::JOIN_HOT_PLAYERS_BUTTON_TEXT());
  ShowSoundState();
}

void PanelMainMenu::SetTextsEmpty() {
  for (Text* t : {textPlayerName, textRateUs, textWriteUs, textSettings, textPlay, textSound,
                  textHotPlayersTitle, textJoinHotPlayers}) {
    SetText(t, "");
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons.

void PanelMainMenu::StartGame() { SceneManager::LoadSceneAsync("Game"); }

void PanelMainMenu::buttonClick_Sound() {
  if (hooks().switchSound) hooks().switchSound();
  ShowSoundState();
}

void PanelMainMenu::buttonClick_RateUs() {
  const std::string url = "market://details?id=" + CurrentSettings().storePackageId;
  if (!hooks().openUrl || !hooks().openUrl(url)) log::Debug("PanelMainMenu: could not open {}", url);
}

void PanelMainMenu::buttonClick_WriteUs() { OpenFacebookPage(); }

void PanelMainMenu::buttonClick_Settings() {
  if (hooks().openOwnProfile) hooks().openOwnProfile();
}

void PanelMainMenu::openChangeLanguagePanel() {
  if (hooks().openLanguageSelection) hooks().openLanguageSelection();
}

void PanelMainMenu::OpenFacebookPage() {
  if (!element() || !element()->activeInHierarchy()) return;
  StartCoroutine(FacebookPageTask());
}

CoroutineTask PanelMainMenu::FacebookPageTask() {
  const std::string app = CurrentSettings().socialPageAppLink;
  if (hooks().openUrl) hooks().openUrl(app);
  co_await Wait::Seconds(1.5f);
  // A pause or resume meanwhile means the social network's app took over.
  if (leftApp) {
    leftApp = false;
    co_return;
  }
  const std::string web = CurrentSettings().socialPageUrl;
  if (!hooks().openUrl || !hooks().openUrl(web)) log::Debug("PanelMainMenu: could not open {}", web);
}

}  // namespace lv
