// The lobby of a signed-in guest against a real dev server, with the other people of the
// social screens made through the server's admin API: guests, their requests and messages.
#pragma once

#include <string>

#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "scene/net/LoginSceneFixture.h"
#include "screens/PanelManager.h"
#include "screens/PopupConfirm.h"

namespace lv::test {

struct SocialSceneTest : LoginSceneTest {
  std::string me;

  void SetUp() override {
    LoginSceneTest::SetUp();
    if (HasFatalFailure()) return;
    OpenClient();
    ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
    ASSERT_TRUE(PumpUntil([] {
      PanelManager* m = PanelManager::Instance();
      return Scene() == "MainMenu" && m && m->currentPanel == PanelManager::Panel::Menu;
    }));
    ASSERT_TRUE(PumpUntil([] { return !LoadingShown(); }, 20)) << "the word list never loaded";
    me = GlobalData::Instance()->player->pid.value_or("");
    ASSERT_FALSE(me.empty());
  }

  // A new player of the server.
  std::string Guest(const std::string& pn) {
    auto made = server->Admin("guest", {{"pn", pn}});
    return made.is_object() && made.contains("player") ? made["player"].value("pid", "") : "";
  }
  // A stored request to the signed-in player, pushed to the client.
  void Invite(const std::string& from, const std::string& kind, const std::string& lang = "en") {
    server->Admin("invite", {{"inviter", from}, {"guest", me}, {"kind", kind}, {"lang", lang}});
  }
  void Message(const std::string& from, const std::string& to, const std::string& content) {
    server->Admin("message", {{"from", from}, {"to", to}, {"content", content}});
  }
  // Taps a bottom-bar button and waits until its screen is the active one.
  bool Open(const std::string& button, PanelManager::Panel panel) {
    if (!TapPath("Panel/PanelBottom/" + button)) return false;
    return PumpUntil([panel] { return PanelManager::Instance()->currentPanel == panel; });
  }
  bool TapElement(Element* e) { return e != nullptr && Tap(*engine, *e); }
  // Frames until nothing more arrives from the server for a moment.
  void Settle() {
    PumpUntil([] {
      return SocketController::storedRequestsInClient.empty() &&
             SocketController::storedRequestsInServer.empty();
    });
    Step(0.2);
  }
  static std::string TextOf(Element* e) {
    Text* t = e ? e->get<Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
};

}  // namespace lv::test
