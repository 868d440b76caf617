#include "social/PanelHandlerChat.h"

#include <algorithm>
#include <charconv>

#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "data/DataSingleMessage.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "platform/engine/Element.h"
#include "platform/engine/ToChars.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Numbers.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/PanelManager.h"
#include "screens/PlayerPhoto.h"

namespace lv {

namespace {

std::string Decimal(double value) {
  // The shortest text that reads back as the same number: a rounded time could pass the
  // message it stands for, and the server would send that message again.
  char buffer[64];
  const auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

Text* FirstText(Element& e) {
  if (Text* t = e.get<Text>()) return t;
  for (size_t i = 0; i < e.childCount(); ++i)
    if (Text* t = FirstText(*e.child(i))) return t;
  return nullptr;
}

}  // namespace

PanelHandlerChat::Hooks& PanelHandlerChat::hooks() {
  static Hooks wired;
  return wired;
}

PanelHandlerChat* PanelHandlerChat::Instance() { return SingleInstance<PanelHandlerChat>::Get(); }

void PanelHandlerChat::Awake() {
  if (!SingleInstance<PanelHandlerChat>::Claim(this)) duplicate_ = true;
}

void PanelHandlerChat::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerChat>::Release(this);
}

void PanelHandlerChat::Start() {
  if (duplicate_) return;
  if (chatMessage) {
    chatMessage->characterLimit = kMessageLimit;
    chatMessage->onValueChanged.AddListener(
        BindAlive(this, [this](const std::string&) { InputFieldEditOnValueChange(); }));
    chatMessage->onSelect.AddListener(BindAlive(this, [this] { InputFieldSelected(); }));
    chatMessage->onEndEdit.AddListener(BindAlive(this, [this](const std::string&) { InputFieldEditEnd(); }));
  }
  PanelManager* m = PanelManager::Instance();
  if (!m || m->currentPanel != PanelManager::Panel::Chat) {
    if (panelBase) panelBase->SetActive(false);
  }
}

void PanelHandlerChat::OnEnable() {
  if (duplicate_) return;
  subscriptions_.push_back(
      EventManager::Subscribe(ServerOnlineAction::USER_RECEIVED_MESSAGE(),
                              EventListener::Of(this, &PanelHandlerChat::OnMessagePushed)));
}

void PanelHandlerChat::OnDisable() {
  if (duplicate_) return;
  subscriptions_.clear();
}

bool PanelHandlerChat::isShown() const { return panelBase && panelBase->activeInHierarchy(); }

std::string PanelHandlerChat::Pid() const {
  return activeOpponent ? activeOpponent->opponent.pid : std::string();
}

std::string PanelHandlerChat::MyPid() const {
  GlobalData* g = GlobalData::Instance();
  return g && g->player && g->player->pid ? *g->player->pid : std::string();
}

std::string PanelHandlerChat::inputText() const { return chatMessage ? chatMessage->text() : std::string(); }

// ---- showing ------------------------------------------------------------------------------

void PanelHandlerChat::ShowPanel() {
  if (panelBase) panelBase->SetActive(true);
  if (PanelManager* m = PanelManager::Instance()) m->currentPanel = PanelManager::Panel::Chat;
  SetStartProps();
}

void PanelHandlerChat::HidePanel() {
  // Leaving while typing keeps the text for later rather than sending it.
  if (chatMessage && chatMessage->isFocused()) chatMessage->CancelEdit();
  if (panelBase) panelBase->SetActive(false);
}

void PanelHandlerChat::FadeOutPanels() { PanelManager::CoverFadeIn(); }

void PanelHandlerChat::ShowInput(const std::string& text) {
  if (!chatMessage) return;
  chatMessage->SetTextWithoutNotify(text);
  if (placeholder) placeholder->text = text.empty() ? Localization::SEND_MESSAGE() : text;
}

void PanelHandlerChat::SetStartProps() {
  GlobalData* g = GlobalData::Instance();
  activeOpponent = g ? g->activeChallenge : nullptr;
  if (!activeOpponent) return;
  const std::string pid = Pid();
  auto unsent = g->unsentMessages.find(pid);
  ShowInput(unsent != g->unsentMessages.end() ? unsent->second : std::string());
  historyComplete_ = false;
  sending_ = false;
  InitializeMessages();
  ScrollToBottom();
  RequestOlderMessages();
  if (hooks().setTopValues) hooks().setTopValues();
  MarkRead();
  if (textOpponentName) textOpponentName->text = activeOpponent->opponent.pn;
  photo::LoadSmall(imageOpponent, activeOpponent->opponent.fbid, pid);
}

void PanelHandlerChat::MarkRead() {
  if (!activeOpponent) return;
  // The server's count for this conversation: one below zero counts as none read.
  const int32_t unread = std::max(0, activeOpponent->unreadMessageCount);
  std::weak_ptr<DataChallenge> record = activeOpponent;
  SendRequest(hooks().request, ServerRequest::SET_OPPONENT_MESSAGES_AS_READ(), Json{{"opponentid", Pid()}},
              BindAlive(this, [unread, record](const Json& reply) {
                log::Line("SetOpponentMessagesAsRead: " + json::Dump(reply));
                GlobalData::countUnreadMessages =
                    std::max(0, SaturatingSub(GlobalData::countUnreadMessages, unread));
                // Read now: the friends list shows none for this person either.
                if (auto r = record.lock()) r->unreadMessageCount = 0;
                if (hooks().updateBadges) hooks().updateBadges();
              }));
}

// ---- history ------------------------------------------------------------------------------

void PanelHandlerChat::RequestOlderMessages() {
  if (!activeOpponent || historyOnItsWay_ || historyComplete_) return;
  historyOnItsWay_ = true;
  const std::string pid = Pid();
  const bool keepView = !shown_.empty();  // a page above what is read: the view stays
  const Json data{{"timestamp", Decimal(activeOpponent->messages.sortValMin)},
                  {"msgcount", std::to_string(kPageSize)},
                  {"opponentid", pid}};
  SendRequest(hooks().request, ServerRequest::GET_OPPONENT_MESSAGES_BEFORE_TIMESTAMP(), data,
              BindAlive(this, [this, pid, keepView](const Json& reply) { OnHistory(reply, pid, keepView); }),
              BindAlive(this, [this](const std::string&) { historyOnItsWay_ = false; }));
}

void PanelHandlerChat::OnHistory(const Json& reply, const std::string& pid, bool keepView) {
  historyOnItsWay_ = false;
  log::Line("GetOpponentMessages: " + json::Dump(reply));
  const Json* data = json::Find(reply, "data");
  if (!data || !data->is_array()) return;
  if (static_cast<int>(data->size()) < kPageSize) historyComplete_ = true;
  if (data->empty()) {
    if (Pid() == pid) ShowWhenEmpty();
    return;
  }
  GlobalData* g = GlobalData::Instance();
  std::shared_ptr<DataChallenge> record = g ? g->friendList.Get(pid) : nullptr;
  if (!record && activeOpponent && Pid() == pid) record = activeOpponent;
  if (!record) return;
  for (const Json& element : *data) {
    const Json* m = json::Find(element, "messages");
    auto message = std::make_shared<DataSingleMessage>();
    if (!m || !message->Fill(*m) || message->mid.empty()) continue;
    message->senderPn.clear();
    message->senderFbid.clear();
    record->addSingleMessage(message, false);
  }
  if (!activeOpponent || Pid() != pid || !isShown()) return;  // another conversation opened meanwhile
  activeOpponent = record;
  // What lay below the top of the view stays where it is.
  const float fromBottom =
      initialHeight - (panelChatMessagesScroll ? panelChatMessagesScroll->rt.anchoredPosition.y : 0);
  InitializeMessages();
  if (keepView && panelChatMessagesScroll) {
    panelChatMessagesScroll->rt.anchoredPosition.y = std::max(0.0f, initialHeight - fromBottom);
  } else {
    ScrollToBottom();
  }
}

// ---- rows ---------------------------------------------------------------------------------

Element* PanelHandlerChat::TakeRow(bool outgoing) {
  for (Row& r : rows_)
    if (r.outgoing == outgoing && !r.root->activeSelf()) return r.root;
  const Prefab& make = outgoing ? outgoingTemplate : incomingTemplate;
  if (!panelChatMessagesScroll || !make) return nullptr;
  Element* e = Instantiate(make, *panelChatMessagesScroll, outgoing ? "RowOutgoing" : "RowIncoming");
  rows_.push_back({e, outgoing});
  return e;
}

void PanelHandlerChat::HideRows() {
  for (Row& r : rows_) r.root->SetActive(false);
  shown_.clear();
  shownMids_.clear();
}

Element* PanelHandlerChat::FillRow(const DataSingleMessage& m, float y) {
  const bool outgoing = m.senderId == MyPid();
  Element* row = TakeRow(outgoing);
  if (!row) return nullptr;
  row->SetActive(true);
  row->rt.localScale = {1, 1};
  if (Text* t = FirstText(*row)) t->text = m.content;
  if (!outgoing && activeOpponent) {
    if (Element* picture = row->find("ImageProfileContainer/ImageProfileMask/ImageProfilePicture"))
      photo::LoadSmall(picture->get<Image>(), activeOpponent->opponent.fbid, activeOpponent->opponent.pid);
  }
  const float height = fitRow ? std::max(kRowHeight, fitRow(*row)) : kRowHeight;
  row->SetSizeWithCurrentAnchors(1, height);
  row->rt.anchoredPosition = {row->rt.anchoredPosition.x, -y};
  shown_.push_back(row);
  shownMids_.insert(m.mid);
  return row;
}

void PanelHandlerChat::InitializeMessages() {
  HideRows();
  if (!activeOpponent) return;
  log::Line("chattingId: " + Pid() +
            " total message count: " + std::to_string(activeOpponent->messages.Count()));
  // The container holds the newest first; the view shows the oldest at the top.
  std::vector<std::shared_ptr<DataSingleMessage>> messages = activeOpponent->messages.Values();
  std::reverse(messages.begin(), messages.end());
  float y = 0;
  for (const auto& m : messages) {
    if (!m) continue;
    if (Element* row = FillRow(*m, y)) y += row->size().y + kRowGap;
  }
  initialHeight = y - kRowGap;  // 60 x n - 10 for rows of the usual height
  SetContentHeight(initialHeight);
  ScrollToBottom();
  ShowWhenEmpty();
}

void PanelHandlerChat::ShowWhenEmpty() {
  if (!textNoMessages) return;
  textNoMessages->text = Localization::CHAT_EMPTY();
  textNoMessages->element()->SetActive(shown_.empty() && historyComplete_);
}

void PanelHandlerChat::AddNewMessageToScrollView(const std::shared_ptr<DataSingleMessage>& chat) {
  if (!chat || shownMids_.count(chat->mid)) return;  // one row per message
  const float y = shown_.empty() ? 0 : initialHeight + kRowGap;
  Element* row = FillRow(*chat, y);
  if (!row) return;
  initialHeight = y + row->size().y;  // grows by 60 for a row of the usual height
  SetContentHeight(initialHeight);
  ScrollToBottom();
  ShowWhenEmpty();
}

void PanelHandlerChat::SetContentHeight(float height) {
  if (panelChatMessagesScroll) panelChatMessagesScroll->SetSizeWithCurrentAnchors(1, std::max(0.0f, height));
}

float PanelHandlerChat::ViewHeight() const {
  if (!scrollRect) return 0;
  Element* view = scrollRect->viewport ? scrollRect->viewport : scrollRect->element();
  return view->size().y;
}

void PanelHandlerChat::ScrollToBottom() {
  if (!panelChatMessagesScroll) return;
  panelChatMessagesScroll->rt.anchoredPosition.y = std::max(0.0f, initialHeight - ViewHeight());
  if (scrollRect) scrollRect->StopMovement();
}

void PanelHandlerChat::ScrollToTop() {
  if (!panelChatMessagesScroll) return;
  panelChatMessagesScroll->rt.anchoredPosition.y = 0;
  if (scrollRect) scrollRect->StopMovement();
}

void PanelHandlerChat::Update() {
  // The top of the history is in view: the page before it.
  if (!isShown() || !scrollRect || historyOnItsWay_ || historyComplete_ || shown_.empty()) return;
  if (initialHeight <= ViewHeight()) return;
  if (panelChatMessagesScroll && panelChatMessagesScroll->rt.anchoredPosition.y <= 1) RequestOlderMessages();
}

// ---- input --------------------------------------------------------------------------------

void PanelHandlerChat::InputFieldEditOnValueChange() {
  GlobalData* g = GlobalData::Instance();
  if (!g || !chatMessage || !activeOpponent) return;
  const std::string& text = chatMessage->text();
  if (Blank(text)) return;  // an input that becomes empty keeps what was stored
  g->unsentMessages[Pid()] = text;
  log::Debug("saved  ; {} ; to: {}", text, Pid());
}

void PanelHandlerChat::InputFieldSelected() {
  log::Line("InputFieldSelected");
  GlobalData* g = GlobalData::Instance();
  if (!g || !chatMessage) return;
  auto unsent = g->unsentMessages.find(Pid());
  chatMessage->SetTextWithoutNotify(unsent != g->unsentMessages.end() ? unsent->second : std::string());
}

void PanelHandlerChat::InputFieldEditEnd() {
  log::Line("InputFieldEditEnd");
  GlobalData* g = GlobalData::Instance();
  if (!g || !chatMessage || !activeOpponent) return;
  if (chatMessage->wasCanceled()) {
    auto unsent = g->unsentMessages.find(Pid());
    ShowInput(unsent != g->unsentMessages.end() ? unsent->second : std::string());
    return;
  }
  const std::string text = chatMessage->text();
  if (!Blank(text)) RequestSendChatMessage(text, "1", Pid());
}

void PanelHandlerChat::SendInput() {
  if (!chatMessage || !activeOpponent) return;
  if (chatMessage->isFocused()) return chatMessage->DeactivateInputField();
  const std::string text = chatMessage->text();
  if (!Blank(text)) RequestSendChatMessage(text, "1", Pid());
}

void PanelHandlerChat::RequestSendChatMessage(const std::string& content, const std::string& type,
                                              const std::string& opponentid) {
  // One message on its way at a time: an edit that ends twice does not send it twice.
  if (sending_) return;
  sending_ = true;
  log::Line("opponentid: " + opponentid + "  content: " + content);
  SendRequest(
      hooks().request, ServerRequest::SEND_CHAT_MESSAGE(),
      Json{{"content", content}, {"type", type}, {"opponentid", opponentid}},
      BindAlive(this,
                [this, opponentid](const Json& reply) {
                  sending_ = false;
                  const Json* m = json::FindPath(reply, {"data", "message"});
                  auto message = std::make_shared<DataSingleMessage>();
                  if (!m || !message->Fill(*m) || message->mid.empty()) return;
                  GlobalData* g = GlobalData::Instance();
                  std::shared_ptr<DataChallenge> record = g ? g->friendList.Get(opponentid) : nullptr;
                  if (record) record->addSingleMessage(message);
                  if (g) {
                    g->friendList.Sort();
                    g->unsentMessages.erase(opponentid);
                  }
                  if (Pid() != opponentid) return;
                  if (activeOpponent && activeOpponent != record) activeOpponent->addSingleMessage(message);
                  AddNewMessageToScrollView(message);
                  ShowInput("");
                }),
      BindAlive(this, [this](const std::string&) { sending_ = false; }));  // the text stays to try again
}

// ---- pushes -------------------------------------------------------------------------------

void PanelHandlerChat::OnMessagePushed() {
  log::Line("Chat message arrived!");
  if (!isShown() || !activeOpponent) return;
  GlobalData* g = GlobalData::Instance();
  // The push stores the message in the friends list's record; it is the one to show.
  if (auto record = g ? g->friendList.Get(Pid()) : nullptr) activeOpponent = record;
  std::shared_ptr<DataSingleMessage> newest = activeOpponent->messages.At(0);
  if (!newest || shownMids_.count(newest->mid)) return;  // a message of another conversation
  AddNewMessageToScrollView(newest);
  MarkRead();  // read as it arrives
}

}  // namespace lv
