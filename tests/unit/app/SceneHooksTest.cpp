// The hooks the scene assembly wires: the request layer, the word list and the sign-in screen
// show their messages and waits in the popups of the scene on display.
#include "app/scenes/LoginScene.h"
#include "net/PanelLogin.h"
#include "platform/ui/Text.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLayouts.h"
#include "screens/PopupLoading.h"
#include "unit/net/NetFixture.h"
#include "words/Dictionary.h"

namespace lv::test {
namespace {

struct SceneHooksTest : NetTest {
  void SetUp() override {
    NetTest::SetUp();
    SocketController::ResetHooksForTesting();  // the popups, not the recorder
    app::WireSceneHooks();
  }
  void TearDown() override {
    Dictionary::hooks() = {};
    PanelLogin::hooks() = {};
    NetTest::TearDown();
  }
  void BuildScene(Element& root) override {
    BuildPopups(root);
    NetTest::BuildScene(root);
  }
};

TEST_F(SceneHooksTest, AnErrorOpensTheConfirmationPopupWhoseButtonRunsTheErrorCallback) {
  std::vector<std::string> errors;
  const std::string hash =
      Send("RQ_FR", Json{{"opponentid", "y"}}, {}, [&](const std::string& e) { errors.push_back(e); });
  Ack(hash);
  fake->Deliver("RQ_FR", Json{{"hash", hash}, {"servertime", 1}, {"error", "Zaten arkadaşsınız"}});
  PopupConfirm* popup = PopupConfirm::Instance();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->textFieldBody, nullptr);
  EXPECT_EQ(popup->textFieldBody->text, "Zaten arkadaşsınız");
  EXPECT_TRUE(errors.empty());
  popup->ButtonClickOk();
  EXPECT_EQ(errors, std::vector<std::string>{"Zaten arkadaşsınız"});
}

TEST_F(SceneHooksTest, TheWaitsOfTheRequestLayerTheWordListAndTheSignInShowInTheLoadingPopup) {
  PopupLoading* popup = PopupLoading::Instance();
  ASSERT_NE(popup, nullptr);
  struct Case {
    const char* who;
    std::function<void(const std::string&)> show;
    std::function<void()> hide;
  } cases[] = {
      {"request layer", SocketController::hooks().showLoading, SocketController::hooks().hideLoading},
      {"word list", Dictionary::hooks().showLoading, Dictionary::hooks().hideLoading},
      {"sign-in", PanelLogin::hooks().showLoading, PanelLogin::hooks().hideLoading},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.show && c.hide) << c.who;
    c.show("a moment");
    EXPECT_TRUE(popup->isShown()) << c.who;
    c.hide();
    EXPECT_FALSE(popup->isShown()) << c.who;
  }
}

}  // namespace
}  // namespace lv::test
