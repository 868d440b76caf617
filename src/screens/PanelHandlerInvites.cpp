#include "screens/PanelHandlerInvites.h"

#include <algorithm>

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/PanelManager.h"
#include "screens/PlayerPhoto.h"

namespace lv {

using kit::SetText;
using kit::Show;

namespace {

void ShowBadge(Element* badge, Text* text, int32_t count) {
  if (text) text->text.clear();
  Show(badge, false);
  if (count > 0) {
    SetText(text, std::to_string(count));
    Show(badge, true);
  }
}

// The records of "data"."requestslist" into a container (an inviter already held is replaced).
void Load(const PanelHandlerInvites::Json& reply, bool duel) {
  const auto* list = json::FindPath(reply, {"data", "requestslist"});
  GlobalData* g = GlobalData::Instance();
  if (!g || !list || !list->is_array()) return;
  for (const auto& r : *list) {
    if (duel)
      g->addSingleDuelRequest(r);
    else
      g->addSingleFriendRequest(r);
  }
}

int32_t& CountOf(bool duel) {
  return duel ? GlobalData::countDuelInviteRequests : GlobalData::countFriendshipInviteRequests;
}

}  // namespace

PanelHandlerInvites::Hooks& PanelHandlerInvites::hooks() {
  static Hooks wired;
  return wired;
}

// ---- a row --------------------------------------------------------------------------------

void InviteRowHandler::OpenOponentProfile() {
  if (openProfile && !opponentId.empty()) openProfile(opponentId);
}

// ---- the screen ---------------------------------------------------------------------------

PanelHandlerInvites* PanelHandlerInvites::Instance() { return SingleInstance<PanelHandlerInvites>::Get(); }

void PanelHandlerInvites::Awake() {
  if (!SingleInstance<PanelHandlerInvites>::Claim(this)) duplicate_ = true;
}

void PanelHandlerInvites::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerInvites>::Release(this);
}

void PanelHandlerInvites::Start() {
  if (duplicate_) return;
  static const char* const kLanguages[] = {"az", "en", "fr", "it", "tr"};
  for (size_t i = 0; i < 5; ++i) flagMap[kLanguages[i]] = i < flagList.size() ? flagList[i] : "";
  if (panelInviteScroll) {
    for (size_t i = 0; i < panelInviteScroll->childCount(); ++i) Destroy(panelInviteScroll->child(i));
  }
  requestRows.clear();
  rowInvites.clear();
  SetText(textInviteCount, "");
  Show(buttonAcceptAll, false);
  // Hidden until shown, unless the screen manager showed it before its first frame.
  PanelManager* m = PanelManager::Instance();
  if (!m || m->currentPanel != PanelManager::Panel::Invites) HidePanel();
  GlobalData* g = GlobalData::Instance();
  if (g && g->isLoggedIn()) InitAfterLogin();
}

void PanelHandlerInvites::OnEnable() {
  if (duplicate_) return;
  subscriptions_.push_back(
      EventManager::Subscribe(ServerOnlineAction::USER_RECEIVED_DUEL_REQUEST(),
                              EventListener::Of(this, &PanelHandlerInvites::OnDuelPushed)));
  subscriptions_.push_back(
      EventManager::Subscribe(ServerOnlineAction::USER_RECEIVED_FRIENDSHIP_REQUEST(),
                              EventListener::Of(this, &PanelHandlerInvites::OnFriendPushed)));
  subscriptions_.push_back(EventManager::Subscribe(ClientAction::REQUESTS_CHANGED(),
                                                   EventListener::Of(this, &PanelHandlerInvites::Redraw)));
}

void PanelHandlerInvites::OnDisable() {
  if (duplicate_) return;
  subscriptions_.clear();
}

void PanelHandlerInvites::InitAfterLogin() {
  const Json page{{"timestamp", std::to_string(Utility::GetTimestamp())}, {"count", "20"}};
  SendRequest(hooks().request, ServerRequest::GET_ACTIVE_DUEL_REQUESTS(), page,
              Bind(this, &PanelHandlerInvites::OnDuelRequests));
  SendRequest(hooks().request, ServerRequest::GET_REQUEST_COUNTS(), Json::object(),
              Bind(this, &PanelHandlerInvites::OnRequestCounts));
}

void PanelHandlerInvites::OnDuelRequests(const Json& reply) {
  log::Line("GetActiveDuelRequests: " + json::Dump(reply));
  Load(reply, true);
  // Shown already (the reply came late): the rows catch up.
  if (panelBase && panelBase->activeSelf() && isDuelRequest) {
    InitializeRows();
    SetTotalNumber();
  }
}

void PanelHandlerInvites::OnRequestCounts(const Json& reply) {
  const Json* count = json::FindPath(reply, {"data", "count"});
  if (!count || !count->is_object()) return;
  JsonStatus st;
  const int32_t duel = json::GetInt(*count, "duel", 0, &st);
  if (st == JsonStatus::Ok || st == JsonStatus::Converted) GlobalData::countDuelInviteRequests = duel;
  const int32_t friends = json::GetInt(*count, "friend", 0, &st);
  if (st == JsonStatus::Ok || st == JsonStatus::Converted)
    GlobalData::countFriendshipInviteRequests = friends;
}

void PanelHandlerInvites::ShowPanel() {
  Show(panelBase, true);
  SetText(textNoRequests, Localization::NO_REQUEST_WARNING_TEXT());
  SetText(textFriends, Localization::FRIENDS());
  SetText(textDuels, Localization::DUELS());
  SetText(textAcceptAll, Localization::ACCEPT_ALL());
  ShowBadge(badgeDuels, textBadgeDuels, 0);
  ShowBadge(badgeFriends, textBadgeFriends, 0);
  PanelManager::StandardShow(PanelManager::Panel::Invites, nullptr);
  SetTabColours();
  InitializeRows();
  SetTotalNumber();
  UpdateInviteCounts();
}

void PanelHandlerInvites::HidePanel() { Show(panelBase, false); }

void PanelHandlerInvites::FadeOutPanels() { PanelManager::CoverFadeIn(); }

void PanelHandlerInvites::SetTabColours() {
  if (duelsButtonBack) duelsButtonBack->color = isDuelRequest ? selectedTabColour : deselectedTabColour;
  if (friendsButtonBack) friendsButtonBack->color = isDuelRequest ? deselectedTabColour : selectedTabColour;
}

void PanelHandlerInvites::ButtonClickDuels() {
  isDuelRequest = true;
  SetTabColours();
  InitializeRows();
  SetTotalNumber();
}

void PanelHandlerInvites::ButtonClickFriendships() {
  isDuelRequest = false;
  SetTabColours();
  if (!didRequestSendForFriendshipRequests) {
    didRequestSendForFriendshipRequests = true;
    const Json page{{"timestamp", std::to_string(Utility::GetTimestamp())}, {"count", "20"}};
    SendRequest(hooks().request, ServerRequest::GET_ACTIVE_FRIENDSHIP_REQUESTS(), page,
                Bind(this, &PanelHandlerInvites::OnFriendRequests));
  }
  // Drawn at once from what is held; the first fetch's reply draws again.
  InitializeRows();
  SetTotalNumber();
}

void PanelHandlerInvites::OnFriendRequests(const Json& reply) {
  log::Line("GetActiveFriendshipRequests: " + json::Dump(reply));
  Load(reply, false);
  if (!isDuelRequest) {
    InitializeRows();
    SetTotalNumber();
  }
}

InviteRowHandler* PanelHandlerInvites::RowAt(size_t index) {
  while (requestRows.size() <= index) {
    if (!panelInviteScroll || !rowTemplate) return nullptr;
    Element* e = Instantiate(rowTemplate, *panelInviteScroll, "InviteRow");
    InviteRowHandler* row = e->get<InviteRowHandler>();
    if (!row) return nullptr;
    e->SetActive(false);
    requestRows.push_back(row);
  }
  return requestRows[index];
}

void PanelHandlerInvites::InitializeRows() {
  log::Line("InitializeRows");
  for (InviteRowHandler* row : requestRows) row->element()->SetActive(false);
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  requests = isDuelRequest ? &g->activeDuelRequests : &g->activeFriendRequests;
  log::Line("requests: " + std::to_string(requests->Count()));
  if (textNoRequests) Show(textNoRequests->element(), requests->Count() == 0);
  Show(buttonAcceptAll, requests->Count() > 0);
  rowInvites.clear();
  const std::vector<std::string> keys = requests->Keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i];
    std::shared_ptr<DataRequest> r = requests->Get(key);
    InviteRowHandler* row = r ? RowAt(i) : nullptr;
    if (!row) continue;
    Element* e = row->element();
    e->SetActive(true);
    // Rows stack from the top of the content.
    e->rt.anchoredPosition = {0, -(rowSpace + (rowHeight + rowSpace) * static_cast<float>(i))};
    photo::LoadSmall(row->opponentImage, r->inviter.fbid, r->inviter.pid);
    if (row->iconRequest) row->iconRequest->setSprite(isDuelRequest ? spriteDuel : spriteFriendship);
    if (row->imageFlag) {
      auto flag = r->lang ? flagMap.find(*r->lang) : flagMap.end();
      const bool known = isDuelRequest && flag != flagMap.end() && !flag->second.empty();
      row->imageFlag->element()->SetActive(known);  // a language without a flag shows none
      if (known) row->imageFlag->setSprite(flag->second);
    }
    SetText(row->textTitle, r->inviter.pn);
    SetText(row->textDiscription, r->inviter.bio.value_or(""));
    SetText(row->textAcceptButton, Localization::ACCEPT());
    const std::string pid = r->inviter.pid;
    const bool waiting = answering_.count(key) > 0;
    for (Button* b : {row->buttonAccept, row->buttonDelete}) {
      if (!b) continue;
      b->onClick.RemoveAllListeners();
      b->interactable = !waiting;
    }
    if (row->buttonAccept)
      row->buttonAccept->onClick.AddListener(BindAlive(this, [this, pid, key] { AcceptRequest(pid, key); }));
    if (row->buttonDelete)
      row->buttonDelete->onClick.AddListener(BindAlive(this, [this, pid, key] { RefuseRequest(pid, key); }));
    row->opponentId = pid;
    row->isFriendship = !isDuelRequest;
    row->openProfile = [alive = Weak<PanelHandlerInvites>(this)](const std::string& who) {
      if (alive.get() && hooks().openOpponentProfile) hooks().openOpponentProfile(who);
    };
    rowInvites[key] = row;
  }
  if (panelInviteScroll) {
    panelInviteScroll->SetSizeWithCurrentAnchors(1, ContentHeight(requests->Count()));
    panelInviteScroll->rt.anchoredPosition.y = 0;
    if (ScrollRect* scroll = panelInviteScroll->getInParent<ScrollRect>()) scroll->StopMovement();
  }
}

void PanelHandlerInvites::AcceptRequest(const std::string& pid, const std::string& key) {
  const bool duel = isDuelRequest;
  // A second tap while the first answer is on its way does nothing.
  if (!answering_.insert(key).second) return;
  InitializeRows();
  const std::string code =
      duel ? ServerRequest::USER_ACCEPTS_DUEL_REQUEST() : ServerRequest::USER_ACCEPTS_FRIEND_REQUEST();
  SendRequest(hooks().request, code, Json{{"opponentid", pid}},
              BindAlive(this,
                        [this, duel, key](const Json& reply) {
                          log::Line("accepted: " + json::Dump(reply));
                          answering_.erase(key);
                          Answered(duel, key, true);
                        }),
              BindAlive(this, [this, key](const std::string&) {
                answering_.erase(key);  // refused: the row stays and can be tried again
                InitializeRows();
              }));
}

void PanelHandlerInvites::RefuseRequest(const std::string& pid, const std::string& key) {
  const bool duel = isDuelRequest;
  if (!answering_.insert(key).second) return;
  InitializeRows();
  const std::string code =
      duel ? ServerRequest::USER_REJECTS_DUEL_REQUEST() : ServerRequest::USER_REJECTS_FRIEND_REQUEST();
  SendRequest(hooks().request, code, Json{{"opponentid", pid}},
              BindAlive(this,
                        [this, duel, key](const Json& reply) {
                          log::Line("refused: " + json::Dump(reply));
                          answering_.erase(key);
                          Answered(duel, key, false);
                        }),
              BindAlive(this, [this, key](const std::string&) {
                answering_.erase(key);
                InitializeRows();
              }));
}

// The success of an accept or a refuse: the row goes and the counts come down.
void PanelHandlerInvites::Answered(bool duel, const std::string& key, bool accepted) {
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  Requests& container = duel ? g->activeDuelRequests : g->activeFriendRequests;
  if (!container.HasKey(key)) return;
  // A new friend is in the friends list at once (the server lists the friendship from now on).
  std::shared_ptr<DataRequest> request = container.Get(key);
  if (!duel && accepted && request && !g->friendList.HasKey(request->inviter.pid)) {
    auto friendship = std::make_shared<DataChallenge>(request->inviter.pid);
    friendship->isFriend = true;
    friendship->opponent.pn = request->inviter.pn;
    friendship->opponent.fbid = request->inviter.fbid;
    friendship->opponent.level = request->inviter.level;
    friendship->opponent.bio = request->inviter.bio.value_or("");
    g->friendList.AddItem(friendship);
  }
  if (duel == isDuelRequest) {
    RemoveRowWithKey(key);
  } else {
    container.RemoveItemWithKey(key);
  }
  CountOf(duel) = std::max(0, CountOf(duel) - 1);
  UpdateInviteCounts();
  UpdateBadges();
}

void PanelHandlerInvites::ButtonClickAcceptAllInvites() {
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  const bool duel = isDuelRequest;
  const std::string code = duel ? ServerRequest::USER_ACCEPTS_ALL_DUEL_REQUESTS()
                                : ServerRequest::USER_ACCEPTS_ALL_FRIEND_REQUESTS();
  SendRequest(hooks().request, code, Json::object(), BindAlive(this, [this, duel](const Json& reply) {
                log::Line("accepted all: " + json::Dump(reply));
                GlobalData* gd = GlobalData::Instance();
                if (!gd) return;
                CountOf(duel) = 0;
                (duel ? gd->activeDuelRequests : gd->activeFriendRequests).RemoveAll();
                UpdateInviteCounts();
                UpdateBadges();
              }));
  // The list empties at once; a refusal leaves those requests out until the next fetch.
  (duel ? g->activeDuelRequests : g->activeFriendRequests).RemoveAll();
  SetTotalNumber();
  UpdateInviteCounts();
  for (InviteRowHandler* row : requestRows) row->element()->SetActive(false);
  rowInvites.clear();
  if (textNoRequests) Show(textNoRequests->element(), true);
  Show(buttonAcceptAll, false);
}

void PanelHandlerInvites::RemoveRowWithKey(const std::string& key) {
  log::Line(">>>> REMOVE: " + key);
  if (auto it = rowInvites.find(key); it != rowInvites.end()) it->second->element()->SetActive(false);
  if (requests) {
    requests->RemoveItemWithKey(key);
    for (const std::string& k : requests->Keys()) log::Line("remaining: " + k);
  }
  SetTotalNumber();
  InitializeRows();
}

void PanelHandlerInvites::SetTotalNumber() {
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  const Requests& shown = isDuelRequest ? g->activeDuelRequests : g->activeFriendRequests;
  SetText(textInviteCount,
          std::to_string(shown.Count()) + " " +
              (isDuelRequest ? Localization::GAME_REQUESTS() : Localization::FRIENDSHIP_REQUESTS()));
  if (panelInviteScroll) panelInviteScroll->SetSizeWithCurrentAnchors(1, ContentHeight(shown.Count()));
}

void PanelHandlerInvites::UpdateInviteCounts() {
  ShowBadge(badgeFriends, textBadgeFriends, GlobalData::countFriendshipInviteRequests);
  ShowBadge(badgeDuels, textBadgeDuels, GlobalData::countDuelInviteRequests);
}

void PanelHandlerInvites::UpdateBadges() {
  if (hooks().updateBadges) hooks().updateBadges();
}

// The lists changed elsewhere: rows, header and badges as the global state has them now.
void PanelHandlerInvites::Redraw() {
  InitializeRows();
  SetTotalNumber();
  UpdateInviteCounts();
}

void PanelHandlerInvites::OnRequestPushed(bool duel) {
  UpdateInviteCounts();
  if (duel != isDuelRequest) return;  // the other tab: nothing on screen changes
  InitializeRows();
  SetTotalNumber();
}

}  // namespace lv
