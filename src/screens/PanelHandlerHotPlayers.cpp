#include "screens/PanelHandlerHotPlayers.h"

#include <cmath>
#include <cstdio>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Utility.h"
#include "data/DataHotPlayer.h"
#include "data/DataPlayer.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

const std::vector<std::string>& HotEvents() {
  static const std::vector<std::string> events = {ServerOnlineAction::HOT_PLAYER_ADDED().Value,
                                                  ServerOnlineAction::HOT_PLAYER_LIST().Value,
                                                  ServerOnlineAction::HOT_PLAYER_REMOVED().Value};
  return events;
}

std::string SignedInPid() {
  GlobalData* gd = GlobalData::Instance();
  return gd && gd->player && gd->player->pid ? *gd->player->pid : std::string();
}

Image* PhotoOf(Element* row) {
  Element* e = row;
  for (int depth = 0; depth < 3; ++depth) {
    if (!e || e->childCount() == 0) return nullptr;
    e = e->child(0);
  }
  return e ? e->get<Image>() : nullptr;
}

}  // namespace

PanelHandlerHotPlayers::Hooks& PanelHandlerHotPlayers::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerHotPlayers::OnEnable() {
  for (const auto& event : HotEvents())
    subscriptions_.push_back(
        EventManager::Subscribe(event, EventListener::Of(this, &PanelHandlerHotPlayers::OnHotPlayerEvent)));
}

void PanelHandlerHotPlayers::OnDisable() { subscriptions_.clear(); }

void PanelHandlerHotPlayers::OnHotPlayerEvent() { updateHotPlayerList(); }

void PanelHandlerHotPlayers::Send(const std::string& code, Callback cb) {
  SendRequest(request, code, Json::object(), std::move(cb));
}

void PanelHandlerHotPlayers::AddLists(const Json& reply) {
  GlobalData* gd = GlobalData::Instance();
  if (!gd) return;
  for (const char* key : {"list", "extra"}) {
    const Json* list = json::FindPath(reply, {"data", key});
    if (list) gd->LoadHotPlayers(*list);
  }
}

void PanelHandlerHotPlayers::GetHotPlayers() {
  Send(ServerRequest::GET_HOT_PLAYERS_BY_LANG().Value,
       Bind(this, [](PanelHandlerHotPlayers* self, const Json& reply) {
         log::Debug("GetHotPlayers Response data: {}", json::Dump(reply));
         self->AddLists(reply);
         if (GlobalData* gd = GlobalData::Instance()) log::Debug("loaded -> {}", gd->hotPlayerList.Count());
         self->updateHotPlayerList();
       }));
}

void PanelHandlerHotPlayers::updateHotPlayerList() {
  if (!element() || !element()->activeInHierarchy()) return;
  StartCoroutine(updateHotPlayerListEnum());
}

float PanelHandlerHotPlayers::rowWidth() const { return kRowWidthPerHeight * (area ? area->size().y : 0.0f); }

CoroutineTask PanelHandlerHotPlayers::updateHotPlayerListEnum() {
  ++running_;
  struct Done {
    int32_t& n;
    ~Done() { --n; }
  } done{running_};
  log::Debug("-- -- -- instantiateHotPlayerBases");
  if (buttonAddMeHot) buttonAddMeHot->SetActive(true);
  // The join text again; a running period below turns it into the countdown.
  if (textAddMeHot) textAddMeHot->text = Localization::JOIN_HOT_PLAYERS_BUTTON_TEXT();
  if (textPrice) textPrice->text = std::to_string(Constants::BE_HOT);
  GlobalData* gd = GlobalData::Instance();
  if (!gd) co_return;
  auto& list = gd->hotPlayerList;
  list.Sort();  // sort values depend on the time: a period that ended meanwhile sinks
  const std::string me = SignedInPid();
  for (const auto& hot : list) {
    // Only a running period counts: an ended one stays in the list (sunk to its end) and must
    // not keep the player from joining again.
    if (!hot || me.empty() || hot->pid != me || !(hot->end > Utility::GetCurrentTime())) continue;
    log::Debug(" Invoke rruns");
    if (buttonAddMeHot) buttonAddMeHot->SetActive(false);
    playerHotCounterEnd = hot->end;
    CancelInvoke(kTimerName);
    UpdatePlayerHotTimer();  // the first tick at once, then every second
    InvokeRepeating(kTimerName, 1, 1, [this] { UpdatePlayerHotTimer(); });
  }
  ClearHotPlayerList();
  const std::vector<std::string> keys = list.Keys();  // later changes do not affect this pass
  for (size_t i = 0; i < keys.size() && i < rows.size(); ++i) {
    std::shared_ptr<DataHotPlayer> hot = gd->hotPlayerList.Get(keys[i]);
    if (!hot) continue;
    Element* row = rows[i];
    row->SetActive(true);
    if (Text* name = row->getInChildren<Text>(true)) name->text = hot->pn;
    if (Image* photo = PhotoOf(row); photo && hooks().loadSmallPhoto)
      hooks().loadSmallPhoto(photo, hot->fbid.value_or(""), hot->pid);
    if (Button* b = row->get<Button>()) {
      b->onClick.RemoveAllListeners();
      if (hot->pid != me) {
        const std::string pid = hot->pid;
        b->onClick.AddListener(
            Bind(this, [pid](PanelHandlerHotPlayers* self) { self->hotPlayerDuelRequest(pid); }));
      }
    }
    SetHotPlayersScrollPanelWidth(static_cast<int32_t>(i));
    co_await Wait::EndOfFrame();
    gd = GlobalData::Instance();
    if (!gd) co_return;
  }
}

void PanelHandlerHotPlayers::SetHotPlayersScrollPanelWidth(int32_t count) {
  if (!content) return;
  if (count == -1) {
    GlobalData* gd = GlobalData::Instance();
    count = gd ? static_cast<int32_t>(gd->hotPlayerList.Count()) : 0;
  }
  // The content spans the view and reaches `count` rows further, so the last row filled can be
  // scrolled to the start of the view; its left edge back at the view's is the start.
  content->rt.setOffsetMin({0, 0});
  content->rt.setOffsetMax({static_cast<float>(count) * rowWidth(), 0});
}

std::string PanelHandlerHotPlayers::CountdownText(int64_t s) {
  char buf[48];
  if (s >= 7200) {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
  }
  return buf;
}

void PanelHandlerHotPlayers::UpdatePlayerHotTimer() {
  const double left = playerHotCounterEnd - Utility::GetCurrentTime();
  // Down to the whole second, so that the tick after "00:00" finds the period over.
  const int64_t s = static_cast<int64_t>(std::floor(std::fmax(-1e12, std::fmin(1e12, left))));
  if (s < 0) {
    if (textAddMeHot) textAddMeHot->text.clear();
    CancelInvoke(kTimerName);
    return;
  }
  if (textAddMeHot) textAddMeHot->text = CountdownText(s);
}

void PanelHandlerHotPlayers::hotPlayerDuelRequest(const std::string& tempPid) {
  GlobalData* gd = GlobalData::Instance();
  auto hot = gd ? gd->hotPlayerList.Get(tempPid) : nullptr;
  log::Debug("hotPlayerDuelRequest {} {}", tempPid, hot ? hot->pn : std::string());
  if (hooks().showOpponentProfile) hooks().showOpponentProfile(hot ? hot->pid : tempPid);
}

void PanelHandlerHotPlayers::JoinHotPlayers() {
  auto confirm = Bind(this, [](PanelHandlerHotPlayers* self) {
    self->RequestJoinHotPlayers();
    if (hooks().closePurchase) hooks().closePurchase();
  });
  if (!hooks().openPurchase) {
    confirm();
    return;
  }
  hooks().openPurchase(Constants::BE_HOT, Localization::JOIN_HOT_PLAYERS_TITLE(),
                       Localization::JOIN_HOT_PLAYERS_TEXT(), spriteHot,
                       Localization::JOIN_HOT_PLAYERS_TITLE(), confirm);
}

void PanelHandlerHotPlayers::RequestJoinHotPlayers() {
  Send(ServerRequest::JOIN_HOT_PLAYERS().Value,
       Bind(this, [](PanelHandlerHotPlayers* self, const Json& reply) {
         log::Debug("RequestJoinHotPlayers Response data: {}", json::Dump(reply));
         GlobalData* gd = GlobalData::Instance();
         if (gd && gd->player) gd->player->gem -= Constants::BE_HOT;
         self->AddLists(reply);
         if (hooks().setTopValues)
           hooks().setTopValues();
         else
           EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
       }));
}

void PanelHandlerHotPlayers::instantiateHotPlayerBases() {
  if (!content || !rowTemplate || !rows.empty()) return;
  const float w = rowWidth();
  for (int32_t i = 0; i < preparedHotPlayerElementCount; ++i) {
    Element* row = Instantiate(rowTemplate, *content, "HotPlayer");
    if (!row) break;
    row->rt.localScale = {1, 1};
    row->rt.anchoredPosition.x = w * static_cast<float>(i);
    row->SetActive(false);
    rows.push_back(row);
  }
}

void PanelHandlerHotPlayers::ClearHotPlayerList() {
  for (Element* row : rows) row->SetActive(false);
}

}  // namespace lv
