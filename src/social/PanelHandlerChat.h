// The chat (the Chat screen): the conversation with one person, opened from the friends list.
// Messages run oldest at the top to newest at the bottom, the player's own on the right, the
// other person's on the left with that person's photo. A message is sent when the player ends
// editing a non-blank input; what is typed is kept per person as unsent text until it is sent,
// so leaving and coming back finds it again. Opening marks the person's messages read. Older
// messages are fetched in pages of 20 when the view reaches the top, without the view moving.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class DataChallenge;
class DataSingleMessage;
class Element;
class Image;
class InputField;
class ScrollRect;
class Text;

class PanelHandlerChat : public Behaviour {
 public:
  using Json = nlohmann::ordered_json;

  static PanelHandlerChat* Instance();

  static constexpr int kPageSize = 20;
  static constexpr float kRowHeight = 50;  // a row of one or two lines
  static constexpr float kRowGap = 10;
  static constexpr int kMessageLimit = 1000;  // characters of one message, as the server takes

  // Collaborators, wired by the scene. Unset, each does nothing.
  struct Hooks {
    Requester request;                   // unset: the request layer
    std::function<void()> setTopValues;  // the top bar
    std::function<void()> updateBadges;  // the bottom bar's badges
    std::function<void()> back;          // to the friends list (the header's back button)
    std::function<void(const std::string& pid)> openOpponentProfile;
  };
  static Hooks& hooks();

  // State.
  std::shared_ptr<DataChallenge> activeOpponent;
  float initialHeight = 0;  // of the message content

  // Wired by the layout.
  Element* panelBase = nullptr;
  Element* panelChatMessagesScroll = nullptr;  // the content
  ScrollRect* scrollRect = nullptr;
  Prefab incomingTemplate;  // a row of the other person, with the photo under
                            // ImageProfileContainer/ImageProfileMask/ImageProfilePicture
  Prefab outgoingTemplate;  // a row of the player
  // Fits a row to the message written into its first text and returns its height (at least
  // kRowHeight); unset: every row kRowHeight.
  std::function<float(Element& row)> fitRow;
  Text* textOpponentName = nullptr;
  Image* imageOpponent = nullptr;
  InputField* chatMessage = nullptr;
  Text* placeholder = nullptr;     // the input's placeholder text
  Text* textNoMessages = nullptr;  // said when the whole history came back empty

  void ShowPanel();
  void HidePanel();
  void FadeOutPanels();
  void SetStartProps();

  void InitializeMessages();
  void AddNewMessageToScrollView(const std::shared_ptr<DataSingleMessage>& chat);
  void ScrollToBottom();
  void ScrollToTop();

  void InputFieldEditOnValueChange();
  void InputFieldSelected();
  void InputFieldEditEnd();
  // The send button: ends the edit (which sends), or sends the kept text when none runs.
  void SendInput();
  void RequestSendChatMessage(const std::string& content, const std::string& type,
                              const std::string& opponentid);
  // The page of messages older than the oldest held (once at a time).
  void RequestOlderMessages();

  bool isShown() const;
  bool historyOnItsWay() const { return historyOnItsWay_; }
  bool wholeHistoryLoaded() const { return historyComplete_; }
  // The rows shown, top to bottom.
  const std::vector<Element*>& shownRows() const { return shown_; }
  // What the input holds.
  std::string inputText() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  // Update looks whether the top of the history has come into view, which only happens in frames that
  // run anyway (a scroll, a page arriving): it keeps no frames coming at rest.
  bool NeedsEveryFrame() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Row {
    Element* root = nullptr;
    bool outgoing = false;
  };
  void OnHistory(const Json& reply, const std::string& pid, bool keepView);
  void OnMessagePushed();
  void MarkRead();
  Element* TakeRow(bool outgoing);
  void ShowWhenEmpty();
  Element* FillRow(const DataSingleMessage& m, float y);
  void HideRows();
  void SetContentHeight(float height);
  float ViewHeight() const;
  std::string Pid() const;
  std::string MyPid() const;
  void ShowInput(const std::string& text);

  std::vector<Row> rows_;
  std::vector<Element*> shown_;
  std::set<std::string> shownMids_;
  bool historyOnItsWay_ = false;
  bool historyComplete_ = false;
  bool sending_ = false;
  bool duplicate_ = false;
  std::vector<Subscription> subscriptions_;  // the pushes heard while enabled
};

// Builds the chat under the lobby's screen area (hidden until shown).
PanelHandlerChat* BuildPanelHandlerChat(Element& screens);

}  // namespace lv
