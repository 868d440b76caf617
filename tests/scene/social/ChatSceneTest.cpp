// The chat against the dev server: the history in pages with the view kept in place, the unsent
// text per person, sending, messages arriving live, the unread counts, and messages of every
// kind the server may hold.
#include <limits>

#include "data/DataChallenge.h"
#include "platform/engine/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scene/social/SocialFixture.h"
#include "screens/PanelHandlerBottom.h"
#include "social/PanelHandlerChat.h"
#include "social/PanelHandlerFriends.h"

namespace lv::test {
namespace {

struct ChatSceneTest : SocialSceneTest {
  PanelHandlerChat* chat() { return PanelHandlerChat::Instance(); }
  InputField* input() { return chat()->chatMessage; }

  // Opens the conversation with `pid` from the friends list.
  bool OpenChat(const std::string& pid) {
    if (!Open("ButtonFriends", PanelManager::Panel::Friends)) return false;
    for (const FriendRow& r : PanelHandlerFriends::Instance()->rows()) {
      if (!r.root->activeSelf()) continue;
      auto c = GlobalData::Instance()->friendList.Get(pid);
      if (c && r.name->text == c->opponent.pn) {
        if (!TapElement(r.chat->element())) return false;
        return PumpUntil([this] { return chat()->isShown() && !chat()->historyOnItsWay(); });
      }
    }
    return false;
  }
  void Type(const std::string& text) {
    input()->ActivateInputField();
    input()->InsertText(text);
  }
  std::vector<std::string> Contents() {
    std::vector<std::string> out;
    for (Element* row : chat()->shownRows()) out.push_back(TextOf(row->find("Bubble/Text")));
    return out;
  }
  float Height() { return chat()->panelChatMessagesScroll->size().y; }
};

TEST_F(ChatSceneTest, OlderPagesComeAtTheTopWithoutTheViewMoving) {
  const std::string ada = Guest("Ada");
  for (int i = 0; i < 25; ++i) Message(ada, me, "m" + std::to_string(i));
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countUnreadMessages == 25; }));
  ASSERT_TRUE(OpenChat(ada));
  // The pushes held all 25 already; the first page asks for what is older and finds nothing
  // new, so the history is complete.
  EXPECT_EQ(Contents().size(), 25u);
  EXPECT_EQ(Contents().front(), "m0");
  EXPECT_EQ(Contents().back(), "m24");
  EXPECT_FLOAT_EQ(Height(), 60 * 25 - 10);

  // A new session holds only the newest message (it came with the friends list): 20 more come
  // on opening, the view at the bottom, the rest when the view reaches the top.
  GlobalData::Instance()->friendList = LVDataContainer<std::shared_ptr<DataChallenge>>(true, true);
  SceneManager::LoadScene("MainMenu");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->friendList.Count() == 1; }));
  Settle();
  ASSERT_TRUE(OpenChat(ada));
  ASSERT_EQ(Contents().size(), 21u) << "nothing twice: the page starts below the message held";
  EXPECT_EQ(Contents().front(), "m4");
  const float view = chat()->scrollRect->element()->size().y;
  EXPECT_FLOAT_EQ(chat()->panelChatMessagesScroll->rt.anchoredPosition.y, Height() - view) << "at the bottom";
  EXPECT_FALSE(chat()->wholeHistoryLoaded());

  chat()->ScrollToTop();
  const float before = chat()->shownRows().front()->worldRect().y;
  ASSERT_TRUE(PumpUntil([&] { return Contents().size() == 25u; }));
  EXPECT_EQ(Contents().front(), "m0");
  EXPECT_FLOAT_EQ(Height(), 60 * 25 - 10);
  // "m4" stands where it stood before the page came.
  Element* m4 = chat()->shownRows()[4];
  EXPECT_EQ(TextOf(m4->find("Bubble/Text")), "m4");
  EXPECT_NEAR(m4->worldRect().y, before, 0.5f);
  Settle();
  EXPECT_TRUE(chat()->wholeHistoryLoaded());
  chat()->ScrollToTop();
  Settle();
  EXPECT_EQ(connection->Count("MO_BT"), 3) << "one on each opening, one at the top, none after the last";
}

TEST_F(ChatSceneTest, TheUnsentTextIsKeptPerPersonUntilItIsSent) {
  const std::string ada = Guest("Ada"), bora = Guest("Bora");
  Message(ada, me, "hi");
  Message(bora, me, "hey");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->friendList.Count() == 2; }));

  // A word typed, the chat left with the back key (the first press ends the edit, the second
  // leaves), and opened again: the word is in the input and is its placeholder.
  ASSERT_TRUE(OpenChat(ada));
  Type("Merhaba");
  PressKey(*engine, Key::Escape);
  PressKey(*engine, Key::Escape);
  ASSERT_EQ(PanelManager::Instance()->currentPanel, PanelManager::Panel::Friends);
  EXPECT_EQ(GlobalData::Instance()->unsentMessages[ada], "Merhaba");
  ASSERT_TRUE(OpenChat(bora));
  EXPECT_EQ(input()->text(), "") << "another person, another text";
  EXPECT_EQ(chat()->placeholder->text, "...");
  // Blank input: neither kept nor sent.
  Type("   ");
  input()->DeactivateInputField();
  Settle();
  EXPECT_EQ(GlobalData::Instance()->unsentMessages.count(bora), 0u);
  EXPECT_EQ(connection->Count("SD_CM"), 0);
  // Selecting shows what is kept (nothing here), and a cancelled edit leaves that.
  input()->ActivateInputField();
  EXPECT_EQ(input()->text(), "");
  input()->CancelEdit();
  EXPECT_EQ(input()->text(), "");

  ASSERT_TRUE(OpenChat(ada));
  EXPECT_EQ(input()->text(), "Merhaba");
  EXPECT_EQ(chat()->placeholder->text, "Merhaba");

  // Sent by ending the edit: one outgoing row at the bottom, the kept text gone, the input empty.
  const size_t rows = Contents().size();
  const float height = Height();
  input()->ActivateInputField();
  input()->DeactivateInputField();
  input()->DeactivateInputField();  // a second end of edit sends nothing more
  ASSERT_TRUE(PumpUntil([&] { return Contents().size() == rows + 1; }));
  Settle();
  EXPECT_EQ(connection->Count("SD_CM"), 1);
  EXPECT_EQ(Contents().back(), "Merhaba");
  EXPECT_EQ(chat()->shownRows().back()->name(), "RowOutgoing");
  EXPECT_FLOAT_EQ(Height(), height + 60);
  EXPECT_EQ(GlobalData::Instance()->unsentMessages.count(ada), 0u);
  EXPECT_EQ(input()->text(), "");
  EXPECT_EQ(chat()->placeholder->text, "...");
}

TEST_F(ChatSceneTest, OpeningReadsTheConversationAndLiveMessagesAreReadAsTheyCome) {
  const std::string ada = Guest("Ada");
  for (int i = 0; i < 3; ++i) Message(ada, me, "unread " + std::to_string(i));
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countUnreadMessages == 3; }));
  GlobalData::countUnreadMessages = 2;  // fewer than the conversation holds: never below 0
  ASSERT_TRUE(OpenChat(ada));
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countUnreadMessages == 0; }));
  EXPECT_FALSE(PanelHandlerBottom::Instance()->badgeMessage->activeSelf());
  EXPECT_EQ(GlobalData::Instance()->friendList.Get(ada)->unreadMessageCount, 0);

  // A message while the chat is open: one row more, read at once; one of someone else: no row.
  const size_t rows = Contents().size();
  Message(ada, me, "live");
  Message(Guest("Bora"), me, "elsewhere");
  ASSERT_TRUE(PumpUntil([&] { return Contents().size() == rows + 1; }));
  Settle();
  EXPECT_EQ(Contents().back(), "live");
  EXPECT_EQ(Contents().size(), rows + 1);
  EXPECT_EQ(GlobalData::countUnreadMessages, 1) << "only the other conversation's message";
}

// A conversation's unread count comes from the server: one at the bottom of the range reads as
// none, and the total stays where it was instead of wrapping.
TEST_F(ChatSceneTest, ANegativeUnreadCountFromTheServerLeavesTheTotalAsItWas) {
  const std::string ada = Guest("Ada");
  Message(ada, me, "unread");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countUnreadMessages == 1; }));
  GlobalData::Instance()->friendList.Get(ada)->unreadMessageCount = std::numeric_limits<int32_t>::min();
  GlobalData::countUnreadMessages = 2;
  ASSERT_TRUE(OpenChat(ada));
  ASSERT_TRUE(
      PumpUntil([&] { return GlobalData::Instance()->friendList.Get(ada)->unreadMessageCount == 0; }));
  EXPECT_EQ(GlobalData::countUnreadMessages, 2);
}

TEST_F(ChatSceneTest, MessagesOfEveryKindAreShownAsWrittenAndLongOnesGrowTheirRow) {
  const std::string ada = Guest("Ada");
  const std::vector<std::string> odd = {"😀🎉 emoji", "שלום עולם — مرحبا بالعالم",
                                        "<b>not bold</b> <script>x</script> &amp;", std::string(1000, 'w')};
  for (const std::string& m : odd) Message(ada, me, m);
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countUnreadMessages == 4; }));
  ASSERT_TRUE(OpenChat(ada));
  EXPECT_EQ(Contents(), odd);
  Step(0.2);  // drawn
  Element* shortRow = chat()->shownRows()[0];
  Element* longRow = chat()->shownRows()[3];
  EXPECT_FLOAT_EQ(shortRow->size().y, PanelHandlerChat::kRowHeight);
  EXPECT_GT(longRow->size().y, PanelHandlerChat::kRowHeight) << "a long message is wrapped, not cut";
  float rows = 0;
  for (Element* row : chat()->shownRows()) rows += row->size().y;
  EXPECT_FLOAT_EQ(Height(), rows + 3 * PanelHandlerChat::kRowGap) << "rows as tall as they are, 10 apart";

  // What the player types is limited as the server limits it; a refused send keeps the text.
  Type(std::string(1200, 'q'));
  EXPECT_EQ(input()->text().size(), 1000u);
  server->Admin("fail-next", {{"code", "SD_CM"}, {"error", "Not now."}});
  input()->DeactivateInputField();
  ASSERT_TRUE(PumpUntil([] { return ConfirmShown(); }));
  EXPECT_EQ(input()->text().size(), 1000u);
  EXPECT_EQ(GlobalData::Instance()->unsentMessages[ada].size(), 1000u);
}

}  // namespace
}  // namespace lv::test
