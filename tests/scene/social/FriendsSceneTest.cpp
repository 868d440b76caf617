// The friends list against the dev server: conversations in pages as the list is scrolled to
// its end, newest first, one row each, the unread counts, and a message from someone new.
#include "data/DataChallenge.h"
#include "platform/engine/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scene/social/SocialFixture.h"
#include "social/PanelHandlerChat.h"
#include "social/PanelHandlerFriends.h"

namespace lv::test {
namespace {

struct FriendsSceneTest : SocialSceneTest {
  PanelHandlerFriends* screen() { return PanelHandlerFriends::Instance(); }
  std::vector<const FriendRow*> Shown() {
    std::vector<const FriendRow*> out;
    for (const FriendRow& r : screen()->rows())
      if (r.root->activeSelf()) out.push_back(&r);
    return out;
  }
  // The lobby again with an empty friends list, as after a new sign-in.
  void ReloadLobby() {
    GlobalData::Instance()->friendList = LVDataContainer<std::shared_ptr<DataChallenge>>(true, true);
    SceneManager::LoadScene("MainMenu");
    Step(0.1);
  }
};

TEST_F(FriendsSceneTest, ConversationsComeInPagesNewestFirstOneRowEach) {
  // 44 people wrote; then the player wrote to someone who never did (nothing unread there).
  for (int i = 0; i < 44; ++i) Message(Guest("P" + std::to_string(i)), me, "from P" + std::to_string(i));
  Message(me, Guest("Quiet"), "my answer");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->friendList.Count() == 44; }))
      << "the pushes came";
  const int pagesBefore = connection->Count("ML_BT");
  ReloadLobby();

  // The first page, and the one the friends request brings after it.
  ASSERT_TRUE(
      PumpUntil([&] { return screen() && screen()->rows().size() >= 40 && !screen()->pageOnItsWay(); }));
  Settle();
  const size_t sentBeforeShowing = connection->Total();
  ASSERT_TRUE(Open("ButtonFriends", PanelManager::Panel::Friends));
  Settle();
  EXPECT_EQ(connection->Total(), sentBeforeShowing) << "showing the list sends nothing";
  ASSERT_EQ(Shown().size(), 40u);
  EXPECT_EQ(Shown()[0]->name->text, "Quiet") << "newest message first";
  EXPECT_EQ(Shown()[0]->lastMessage->text, "my answer");
  EXPECT_EQ(Shown()[0]->chatText->text, "...") << "nothing unread";
  EXPECT_EQ(Shown()[1]->name->text, "P43");
  EXPECT_EQ(Shown()[1]->chatText->text, "1");
  EXPECT_FLOAT_EQ(screen()->panelFriendsScroll->size().y, 60 * 40 + 5);
  const auto sent = connection->Last("ML_BT");
  ASSERT_TRUE(sent.is_object());
  EXPECT_EQ(sent["data"]["msgcount"], "20");

  // Scrolled to the end: the last page.
  screen()->scrollRect->setVerticalNormalizedPosition(0);
  ASSERT_TRUE(PumpUntil([&] { return Shown().size() == 45u; }));
  Settle();
  EXPECT_TRUE(screen()->allPagesLoaded());
  EXPECT_EQ(Shown().back()->name->text, "P0") << "the oldest conversation last";
  EXPECT_EQ(GlobalData::Instance()->friendList.Count(), 45);
  screen()->scrollRect->setVerticalNormalizedPosition(0);
  Settle();
  EXPECT_EQ(connection->Count("ML_BT") - pagesBefore, 3) << "three pages; no page once all have come";

  // Someone new writes: a row at the top.
  const std::string newcomer = Guest("Newcomer");
  Message(newcomer, me, "hello there");
  ASSERT_TRUE(PumpUntil([&] { return Shown().size() == 46u; }));
  EXPECT_EQ(Shown()[0]->name->text, "Newcomer");
  EXPECT_EQ(Shown()[0]->lastMessage->text, "hello there");
  EXPECT_FLOAT_EQ(screen()->panelFriendsScroll->size().y, 60 * 46 + 5);
}

// Any JavaScript client can send half a surrogate pair and the server keeps it: the push and,
// after a new sign-in, the page of conversations holding it are read with U+FFFD in its place.
TEST_F(FriendsSceneTest, AMessageWithALoneSurrogateKeepsItsRowWithAReplacementCharacter) {
  const std::string ada = Guest("Ada"), bora = Guest("Bora");
  server->AdminRaw("message", R"({"from":")" + ada + R"(","to":")" + me + R"(","content":"hi \ud83d!"})");
  Message(bora, me, "plain");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->friendList.Count() == 2; }))
      << "both pushes read";
  auto pushed = GlobalData::Instance()->friendList.Get(ada);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->lastMessage.text, "hi \xEF\xBF\xBD!");

  ReloadLobby();
  ASSERT_TRUE(
      PumpUntil([&] { return screen() && screen()->rows().size() >= 2 && !screen()->pageOnItsWay(); }));
  Settle();
  ASSERT_TRUE(Open("ButtonFriends", PanelManager::Panel::Friends));
  ASSERT_EQ(Shown().size(), 2u) << "the page holding the message is read whole";
  EXPECT_EQ(Shown()[0]->name->text, "Bora");
  EXPECT_EQ(Shown()[1]->name->text, "Ada");
  EXPECT_EQ(Shown()[1]->lastMessage->text, "hi \xEF\xBF\xBD!");
}

TEST_F(FriendsSceneTest, TheChatButtonOpensTheConversationAndBackReturnsHere) {
  const std::string ada = Guest("Ada");
  Message(ada, me, "hi");
  ASSERT_TRUE(PumpUntil([&] { return GlobalData::Instance()->friendList.Count() == 1; }));
  ASSERT_TRUE(Open("ButtonFriends", PanelManager::Panel::Friends));
  ASSERT_EQ(Shown().size(), 1u);
  ASSERT_TRUE(TapElement(Shown()[0]->chat->element()));
  EXPECT_EQ(PanelManager::Instance()->currentPanel, PanelManager::Panel::Chat);
  EXPECT_EQ(GlobalData::Instance()->activeChallenge->opponent.pid, ada);
  EXPECT_FALSE(screen()->isShown());
  PressKey(*engine, Key::Escape);
  EXPECT_EQ(PanelManager::Instance()->currentPanel, PanelManager::Panel::Friends);
  EXPECT_TRUE(screen()->isShown());
  EXPECT_FALSE(PanelHandlerChat::Instance()->isShown());
}

}  // namespace
}  // namespace lv::test
