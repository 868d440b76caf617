#include "social/PanelHandlerFriends.h"

#include <charconv>

#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/ToChars.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/PanelManager.h"
#include "screens/PlayerPhoto.h"
#include "screens/ShortText.h"

namespace lv {

namespace {

constexpr size_t kLastMessageLimit = 80;  // characters shown of the last message

std::string Decimal(double value) {
  // The shortest text that reads back as the same number: a rounded time could pass the
  // message it stands for, and the server would send that message again.
  char buffer[64];
  const auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The text on an element or the first one below it.
Text* FirstText(Element& e) {
  if (Text* t = e.get<Text>()) return t;
  for (size_t i = 0; i < e.childCount(); ++i)
    if (Text* t = FirstText(*e.child(i))) return t;
  return nullptr;
}

FriendRow PartsOf(Element& root) {
  FriendRow row;
  row.root = &root;
  row.name = FirstText(root);
  if (Element* e = root.find("TextLastMessage")) row.lastMessage = e->get<Text>();
  if (Element* e = root.find("ButtonChat")) {
    row.chat = e->get<Button>();
    row.chatText = FirstText(*e);
  }
  if (Element* pp = root.find("PP"); pp && pp->child(0) && pp->child(0)->child(0)) {
    Element* picture = pp->child(0)->child(0);
    row.photo = picture->get<Image>();
    row.photoButton = picture->get<Button>();
  }
  return row;
}

}  // namespace

PanelHandlerFriends::Hooks& PanelHandlerFriends::hooks() {
  static Hooks wired;
  return wired;
}

PanelHandlerFriends* PanelHandlerFriends::Instance() { return SingleInstance<PanelHandlerFriends>::Get(); }

void PanelHandlerFriends::Awake() {
  if (!SingleInstance<PanelHandlerFriends>::Claim(this)) duplicate_ = true;
}

void PanelHandlerFriends::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerFriends>::Release(this);
}

void PanelHandlerFriends::Start() {
  PanelFader::Start();
  if (duplicate_) return;
  for (FriendRow& row : rows_) row.root->SetActive(false);
  PanelManager* m = PanelManager::Instance();
  if (!m || m->currentPanel != PanelManager::Panel::Friends) HidePanel();
  GlobalData* g = GlobalData::Instance();
  if (g && g->isLoggedIn()) InitAfterLogin();
}

void PanelHandlerFriends::OnEnable() {
  if (duplicate_) return;
  subscriptions_.push_back(
      EventManager::Subscribe(ServerOnlineAction::USER_RECEIVED_MESSAGE(),
                              EventListener::Of(this, &PanelHandlerFriends::RebuildRows)));
}

void PanelHandlerFriends::OnDisable() {
  if (duplicate_) return;
  subscriptions_.clear();
}

void PanelHandlerFriends::InitAfterLogin() {
  RequestNextPage();
  SendRequest(hooks().request, ServerRequest::GET_FRIENDS(), Json::object(),
              Bind(this, &PanelHandlerFriends::OnFriends));
}

void PanelHandlerFriends::RequestNextPage() {
  GlobalData* g = GlobalData::Instance();
  if (!g || pageOnItsWay_ || allLoaded_) return;
  pageOnItsWay_ = true;
  const Json data{{"timestamp", Decimal(g->friendList.sortValMin)}, {"msgcount", std::to_string(kPageSize)}};
  SendRequest(hooks().request, ServerRequest::GET_MESSAGE_LIST_BEFORE_TIMESTAMP(), data,
              BindAlive(this, [this](const Json& reply) { OnMessageList(reply); }),
              BindAlive(this, [this](const std::string&) { pageOnItsWay_ = false; }));
}

void PanelHandlerFriends::OnMessageList(const Json& reply) {
  pageOnItsWay_ = false;
  GlobalData* g = GlobalData::Instance();
  const Json* list = json::FindPath(reply, {"data", "messagelist"});
  if (!g || !list || !list->is_array()) return;
  listHeard_ = true;
  const std::string me = g->player && g->player->pid ? *g->player->pid : std::string();
  for (const Json& item : *list) {
    auto challenge = std::make_shared<DataChallenge>(item);
    // A conversation of nobody, or with oneself, has no row to give.
    if (challenge->opponent.pid.empty() || challenge->opponent.pid == me) continue;
    if (auto held = g->friendList.Get(challenge->opponent.pid)) {
      held->updateChallenge(item);
      if (auto newest = challenge->messages.At(0)) held->addSingleMessage(newest, false);
      g->friendList.AddItem(held);  // sorted anew
    } else {
      g->friendList.AddItem(challenge);
    }
  }
  if (static_cast<int>(list->size()) < kPageSize) allLoaded_ = true;
  g->friendList.Sort();
  RebuildRows();
}

void PanelHandlerFriends::OnFriends(const Json& reply) {
  log::Line("RequestGetFriends data:" + json::Dump(reply));
  RebuildRows();
  RequestNextPage();
}

void PanelHandlerFriends::ShowPanel() {
  PanelManager::StandardShow(PanelManager::Panel::Friends, panelBase);
  if (CanvasGroup* g = group()) {
    g->alpha = 1;
    g->interactable = true;
  }
  if (friendsTitle) friendsTitle->text = Localization::FRIENDS_TITLE();
  if (friendsInfo) friendsInfo->text = Localization::FRIENDS_INFO();
  // Showing sends nothing: the list is the global state, which the pages and the pushes keep.
  RebuildRows();
  if (panelFriendsScroll) panelFriendsScroll->rt.anchoredPosition.y = 0;  // from the newest
  if (scrollRect) scrollRect->StopMovement();
}

void PanelHandlerFriends::FadeOutPanels() { PanelManager::CoverFadeIn(); }

FriendRow* PanelHandlerFriends::RowAt(size_t index) {
  while (rows_.size() <= index) {
    if (!panelFriendsScroll || !rowTemplate) return nullptr;
    Element* e = Instantiate(rowTemplate, *panelFriendsScroll, "FriendRow");
    rows_.push_back(PartsOf(*e));
  }
  return &rows_[index];
}

void PanelHandlerFriends::RebuildRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].root->activeSelf()) log::Debug(">>> set passive :{}", i);
    rows_[i].root->SetActive(false);
  }
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  const std::vector<std::shared_ptr<DataChallenge>> records = g->friendList.Values();
  for (size_t i = 0; i < records.size(); ++i) {
    const std::shared_ptr<DataChallenge>& c = records[i];
    FriendRow* row = c ? RowAt(i) : nullptr;
    if (!row) continue;
    log::Debug(">>>{}", c->opponent.pid);
    const std::string pid = c->opponent.pid;
    if (row->name) row->name->text = c->opponent.pn;
    if (row->lastMessage) row->lastMessage->text = ShortText(c->lastMessage.text, kLastMessageLimit);
    if (row->chatText)
      row->chatText->text = c->unreadMessageCount > 0 ? std::to_string(c->unreadMessageCount) : "...";
    if (row->chat) {
      row->chat->onClick.RemoveAllListeners();
      row->chat->onClick.AddListener(BindAlive(this, [this, pid] { OpenChat(pid); }));
    }
    row->root->SetActive(true);
    row->root->rt.anchoredPosition = {0, -kRowStep * static_cast<float>(i)};
    row->root->rt.localScale = {1, 1};
    photo::LoadSmall(row->photo, c->opponent.fbid, pid);
    if (row->photoButton) {
      row->photoButton->onClick.RemoveAllListeners();
      row->photoButton->onClick.AddListener(BindAlive(this, [pid] {
        if (hooks().openOpponentProfile) hooks().openOpponentProfile(pid);
      }));
    }
  }
  if (panelFriendsScroll) {
    panelFriendsScroll->SetSizeWithCurrentAnchors(1, ContentHeight(static_cast<int>(records.size())));
  }
  if (textNoFriends) {
    textNoFriends->text = Localization::FRIENDS_EMPTY();
    textNoFriends->element()->SetActive(listHeard_ && records.empty());
  }
}

void PanelHandlerFriends::OpenChat(const std::string& pid) {
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  std::shared_ptr<DataChallenge> c = g->friendList.Get(pid);
  if (!c) return;
  g->activeChallenge = c;
  if (hooks().showChat) hooks().showChat();
}

void PanelHandlerFriends::Update() {
  // The end of the list is in view: the next page of conversations.
  if (!scrollRect || pageOnItsWay_ || allLoaded_ || !isShown() || !panelFriendsScroll) return;
  Element* view = scrollRect->viewport ? scrollRect->viewport : scrollRect->element();
  if (panelFriendsScroll->size().y <= view->size().y) return;
  if (scrollRect->verticalNormalizedPosition() <= 0.02f) RequestNextPage();
}

}  // namespace lv
