// The friends list (the Friends screen): one row per person the player is in contact with, the
// newest conversation first, with the name, photo, last message and unread count. The chat
// button opens the conversation, the photo the person's profile. Conversations come from the
// server in pages of 20, the first when the scene starts and the next ones as the list is
// scrolled to its end; a chat message from someone new adds a row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "net/Requester.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"

namespace lv {

class Button;
class Element;
class Image;
class ScrollRect;
class Text;

// The parts of one row, found by the names the row template gives them.
struct FriendRow {
  Element* root = nullptr;
  Text* name = nullptr;         // the row's first text
  Text* lastMessage = nullptr;  // "TextLastMessage"
  Button* chat = nullptr;       // "ButtonChat"
  Text* chatText = nullptr;
  Image* photo = nullptr;  // "PP", its first child's first child
  Button* photoButton = nullptr;
};

class PanelHandlerFriends : public PanelHandler {
 public:
  using Json = nlohmann::ordered_json;

  static PanelHandlerFriends* Instance();

  static constexpr int kPageSize = 20;
  static constexpr float kRowStep = 60;  // units per row

  // Collaborators, wired by the scene. Unset, each does nothing.
  struct Hooks {
    Requester request;               // unset: the request layer
    std::function<void()> showChat;  // hides the active screen and shows the chat
    std::function<void(const std::string& pid)> openOpponentProfile;
  };
  static Hooks& hooks();

  // Wired by the layout.
  Element* panelFriendsScroll = nullptr;  // the scrolling content
  ScrollRect* scrollRect = nullptr;
  Prefab rowTemplate;
  Text* friendsTitle = nullptr;
  Text* friendsInfo = nullptr;
  Text* textNoFriends = nullptr;  // said once the server's list came back empty

  void InitAfterLogin();
  void ShowPanel();
  void FadeOutPanels();

  // The next page of conversations, older than the oldest held; once at a time, and not
  // after a page came back short.
  void RequestNextPage();
  void RebuildRows();
  void OpenChat(const std::string& pid);

  // A page of conversations: a person held already is brought up to date in place (the
  // conversation's messages stay).
  void OnMessageList(const Json& reply);
  void OnFriends(const Json& reply);

  const std::vector<FriendRow>& rows() const { return rows_; }
  bool pageOnItsWay() const { return pageOnItsWay_; }
  bool allPagesLoaded() const { return allLoaded_; }
  static float ContentHeight(int n) { return kRowStep * static_cast<float>(n) + 5; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  // Update looks whether the end of the list has come into view, which only happens in frames that
  // run anyway (a scroll, a page arriving): it keeps no frames coming at rest.
  bool NeedsEveryFrame() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  FriendRow* RowAt(size_t index);

  std::vector<FriendRow> rows_;
  bool pageOnItsWay_ = false;
  bool allLoaded_ = false;
  bool listHeard_ = false;  // a list of conversations came back
  bool duplicate_ = false;
  std::vector<Subscription> subscriptions_;  // the pushes heard while enabled
};

// Builds the friends screen under the lobby's screen area (hidden until shown).
PanelHandlerFriends* BuildPanelHandlerFriends(Element& screens);

}  // namespace lv
