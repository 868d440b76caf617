// The sign-in screen against a real dev server: guest and Facebook sign-in, the Facebook
// retry and give-up on the stepped clock, server errors, the back key.
#include "core/ForegroundEffectHandler.h"
#include "data/DataPlayer.h"
#include "data/DataShopItem.h"
#include "net/PanelLogin.h"
#include "platform/engine/Input.h"
#include "platform/ui/Text.h"
#include "scene/net/LoginSceneFixture.h"
#include "screens/PanelHandlerTop.h"
#include "words/Dictionary.h"

namespace lv::test {
namespace {

std::string TextAt(const std::string& path) {
  Element* e = SceneManager::Find(path);
  Text* t = e ? e->get<Text>() : nullptr;
  return t ? t->text : std::string("<none>");
}

// Tolerates a missing global state, so it can be polled in any scene.
bool SignedIn() {
  GlobalData* g = GlobalData::Instance();
  return g != nullptr && g->isLoggedIn();
}

TEST_F(LoginSceneTest, GuestSignInReachesTheLobbyWithTheGameParametersAndGoldPacks) {
  OpenClient();
  EXPECT_EQ(TextAt("Panel/ButtonGuest/Text"), "PLAY AS GUEST");
  EXPECT_EQ(TextAt("Panel/ButtonFacebook/Text"), "LOGIN WITH FACEBOOK");
  EXPECT_EQ(TextAt("Panel/Title"), "LETTROVEX");
  // Makes the later check for 10 meaningful: the value can only have come with the server's
  // parameters.
  ASSERT_EQ(Constants::ENERGY_MAX, 0) << "defaults before the parameters arrive";

  ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
  EXPECT_TRUE(LoadingShown());
  // Waits for both the lobby and the gold packs, as reaching the scene does not by itself mean
  // that the packs have arrived.
  ASSERT_TRUE(PumpUntil([] {
    GlobalData* g = GlobalData::Instance();
    return Scene() == "MainMenu" && g && g->shopItemsListGoldPacks.size() == 3;
  }));

  const auto sent = connection->Last("LG_LV");
  // Last returns null when nothing was sent; stopping here keeps the lookups below from running on
  // it.
  ASSERT_TRUE(sent.is_object());
  EXPECT_EQ(sent["data"]["deviceid"], GlobalData::deviceIdentifier);
  EXPECT_EQ(sent["data"]["lang"], "en");
  EXPECT_FALSE(sent["data"].contains("access_token"));
  EXPECT_EQ(connection->Count("LG_LV"), 1);

  EXPECT_EQ(Constants::ENERGY_MAX, 10);  // the dev server's rule
  const auto& packs = GlobalData::Instance()->shopItemsListGoldPacks;
  EXPECT_EQ(packs[0].storeKey, "GOLD_BY_GEM_T1");
  EXPECT_EQ(packs[0].productKey, "GOLD_BY_GEM_T1");
  EXPECT_EQ(packs[0].amount, 250);
  EXPECT_EQ(packs[0].price, "10 Crystals");
  EXPECT_EQ(packs[0].name, "250 Gold");
  EXPECT_EQ(packs[0].description, "Adds 250 golds to your account");
  EXPECT_EQ(packs[2].storeKey, "GOLD_BY_GEM_T3");

  // The lobby scene's bars show the record the sign-in reply filled.
  Step(0.2);
  const DataPlayer& p = *GlobalData::Instance()->player;
  EXPECT_EQ(TextAt("Panel/PanelTop/Gold/Text"), std::to_string(p.gold));
  EXPECT_EQ(TextAt("Panel/PanelTop/Level/Text"), std::to_string(p.level));
  EXPECT_EQ(TextAt("Panel/PanelTop/Energy/Text"), std::to_string(p.energy));
  EXPECT_FALSE(LoadingShown());
}

TEST_F(LoginSceneTest, ServerErrorShowsItsTextAndHidesTheLoadingPopupOnlyAfterOkay) {
  OpenClient();
  // Fails one sign-in only, which is why the second attempt at the end goes through.
  ASSERT_TRUE(
      server->Admin("fail-next", {{"code", "LG_LV"}, {"error", "Sign-in is closed for maintenance"}})["ok"]);
  ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
  ASSERT_TRUE(PumpUntil([] { return ConfirmShown(); }));
  EXPECT_EQ(TextAt("PopupConfirm/Panel/Window/Body"), "Sign-in is closed for maintenance");
  EXPECT_EQ(TextAt("PopupConfirm/Panel/Window/ButtonOk/Text"), Localization::OKAY());
  Step(1);  // the popup accepts touches once it has faded in
  EXPECT_TRUE(LoadingShown()) << "the loading popup waits for the player to read the error";

  ASSERT_TRUE(TapPath("PopupConfirm/Panel/Window/ButtonOk"));
  // The loading popup goes at the press itself, while the error popup needs time to fade and is
  // checked a second later.
  EXPECT_FALSE(LoadingShown());
  Step(1);
  EXPECT_FALSE(ConfirmShown());
  EXPECT_EQ(Scene(), "Login");
  EXPECT_FALSE(SignedIn());

  // The screen still works: the next attempt signs in.
  ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
  EXPECT_TRUE(PumpUntil([] { return Scene() == "MainMenu"; }));
}

TEST_F(LoginSceneTest, FacebookReplyWithinThreeSecondsSendsExactlyOneSignIn) {
  OpenClient();
  // The screen is kept past the lobby's load, so that a retry left scheduled would still run.
  ASSERT_NE(PanelLogin::Instance(), nullptr);
  // Without this the screen would be destroyed with its scene, its timers too, and a retry that
  // was never cancelled would go unnoticed.
  SceneManager::DontDestroyOnLoad(PanelLogin::Instance()->element());
  ASSERT_TRUE(server->Admin("delay", {{"reply", 300}, {"count", 1}})["ok"]);
  ASSERT_TRUE(TapPath("Panel/ButtonFacebook"));
  // Small stepped frames: the 300 ms of the server stay far below the 3 s of the retry.
  ASSERT_TRUE(PumpUntil([] { return SignedIn(); }, 15, 0.002));
  PanelLogin* login = PanelLogin::Instance();
  ASSERT_NE(login, nullptr);
  // Shows that the 3 s of the retry had not yet passed, so a timer that is no longer pending was
  // cancelled and has not simply fired.
  EXPECT_LT(clock->now(), 2.5);
  EXPECT_FALSE(login->IsInvoking("FacebookLogin")) << "the reply cancels the retry";
  EXPECT_EQ(login->loginTries, 1);

  const auto sent = connection->Last("LG_LV");
  const auto token = FacebookSdk::CurrentAccessToken();
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(sent["data"]["facebook"], token->userId);
  EXPECT_EQ(sent["data"]["access_token"], token->tokenString);
  EXPECT_EQ(Prefs().GetInt(PanelLogin::kFacebookLogin, 0), 1);
  EXPECT_EQ(Prefs().GetString(PanelLogin::kFacebookUserId, ""), token->userId);
  EXPECT_EQ(Prefs().GetString(PanelLogin::kAccessTokenString, ""), token->tokenString);
  EXPECT_FALSE(Prefs().GetString(PanelLogin::kFacebookTokenExpirationDate, "").empty());

  // Runs well past the retry time; a second sign-in request would show up in the count below.
  Step(10);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_EQ(connection->Count("LG_LV"), 1);
  EXPECT_EQ(GlobalData::Instance()->player->fbid.value_or(""), token->userId);
}

TEST_F(LoginSceneTest, FacebookGivesUpAfterTwoSendsAndAPressAgainGivesUpAtOnce) {
  OpenClient();
  // Swallows both sign-in requests, so the client gets no answer and only its own timer moves it
  // on.
  ASSERT_TRUE(server->Admin("drop-requests", {{"count", 2}, {"code", "LG_LV"}})["ok"]);
  ASSERT_TRUE(TapPath("Panel/ButtonFacebook"));
  // The 3 s are counted from the send, so the test waits for the send itself; steps of 2 ms keep
  // the stepped clock from running far past it.
  ASSERT_TRUE(PumpUntil([this] { return connection->Count("LG_LV") == 1; }, 15, 0.002));
  EXPECT_TRUE(LoadingShown());

  // Brackets the retry: 2.9 s is too early, 3.1 s is past it. The next 3 s reach 6.1 s, just after
  // the give-up.
  Step(2.9);
  EXPECT_EQ(connection->Count("LG_LV"), 1);
  Step(0.2);
  EXPECT_EQ(connection->Count("LG_LV"), 2) << "the retry 3 s after the first send";
  EXPECT_TRUE(LoadingShown());
  Step(3);
  EXPECT_EQ(connection->Count("LG_LV"), 2) << "never a third send";
  EXPECT_FALSE(LoadingShown()) << "gave up 6 s after the first send";
  EXPECT_EQ(Scene(), "Login");
  EXPECT_FALSE(PanelLogin::Instance()->IsInvoking("FacebookLogin"));

  // The library is still signed in, so the count goes on from 2: nothing is sent.
  ASSERT_TRUE(FacebookSdk::IsLoggedIn());
  ASSERT_TRUE(TapPath("Panel/ButtonFacebook"));
  EXPECT_FALSE(LoadingShown());
  // Longer than both waits together, so a retry scheduled by this press would have been sent by
  // now.
  Step(7);
  EXPECT_EQ(connection->Count("LG_LV"), 2);
  EXPECT_EQ(Scene(), "Login");
}

TEST_F(LoginSceneTest, RememberedFacebookSignInHappensWithoutATouch) {
  // A previous run signed in with Facebook: the flag, the user id and the library's session.
  const auto issued = server->Admin("social", {{"issueToken", true}});
  ASSERT_TRUE(issued.contains("token"));
  const std::string token = issued["token"];
  const std::string userId = "100000000000101";
  // Written before the client opens, because it looks for a remembered sign-in as it starts. SetUp
  // has emptied both the preferences and the credential store, so these entries are all it finds.
  Prefs().SetInt(PanelLogin::kFacebookLogin, 1);
  Prefs().SetString(PanelLogin::kFacebookUserId, userId);
  nlohmann::ordered_json session = {{"token", token}, {"user_id", userId}, {"expires", 4102444800.0}};
  Credentials().Set(FacebookSdk::kSessionCredential, session.dump());

  OpenClient();
  ASSERT_TRUE(PumpUntil([] { return Scene() == "MainMenu"; }));
  EXPECT_EQ(connection->Count("LG_LV"), 1);
  // The token from the stored session is the one sent, with no new authorisation in between.
  EXPECT_EQ(connection->Last("LG_LV")["data"]["access_token"], token);
  EXPECT_EQ(GlobalData::Instance()->player->fbid.value_or(""), userId);
}

TEST_F(LoginSceneTest, FacebookRefusedSendsNothing) {
  ASSERT_TRUE(server->Admin("social", {{"deny", true}})["ok"]);
  OpenClient();
  ASSERT_TRUE(TapPath("Panel/ButtonFacebook"));
  // A refusal ends the wait at once; the 7 s that follow show that no retry was left behind.
  ASSERT_TRUE(PumpUntil([] { return !LoadingShown(); }, 15, 0.002));
  Step(7);
  EXPECT_EQ(connection->Count("LG_LV"), 0);
  EXPECT_FALSE(FacebookSdk::IsLoggedIn());
  EXPECT_EQ(Prefs().GetInt(PanelLogin::kFacebookLogin, 0), 0);
  EXPECT_EQ(Scene(), "Login");
}

TEST_F(LoginSceneTest, TheCoverFadesAwayAsTheSignInScreenAndTheLobbyOpen) {
  // Asks for an opacity strictly between 0.5 and 1, so neither a cover that has not started to
  // fade nor one already gone passes.
  auto fading = [] {
    ForegroundEffectHandler* cover = ForegroundEffectHandler::Instance();
    return cover && cover->panelForeground->activeInHierarchy() && cover->coverAlpha() > 0.5f &&
           cover->coverAlpha() < 1;
  };
  auto gone = [] {
    ForegroundEffectHandler* cover = ForegroundEffectHandler::Instance();
    return cover && !cover->panelForeground->activeInHierarchy();
  };
  OpenClient();
  engine->advance(0.1);
  EXPECT_TRUE(fading()) << "the sign-in screen comes out from under the cover";
  Step(1);
  EXPECT_TRUE(gone());

  ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
  ASSERT_TRUE(PumpUntil([] { return Scene() == "MainMenu"; }));
  // A single frame after the scene change, since the fade is over within a second and a longer
  // step would miss its start.
  engine->advance(0.1);
  EXPECT_TRUE(fading()) << "and so does the lobby";
  Step(1);
  EXPECT_TRUE(gone());
}

TEST_F(LoginSceneTest, TheWordListLoadsFromTheStartAndIsReadyInTheLobby) {
  OpenClient();
  Dictionary* words = Dictionary::Existing();
  ASSERT_NE(words, nullptr) << "made with the client, before anyone plays";
  // Read right after the start, while the load is still running; it goes on in the background
  // during sign-in.
  EXPECT_TRUE(words->isLoading());
  EXPECT_FALSE(LoadingShown()) << "the sign-in screen shows no wait for it";

  ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
  ASSERT_TRUE(PumpUntil([] { return Scene() == "MainMenu"; }));
  // Loading takes real time, hence the wall-clock limit of 30 s.
  ASSERT_TRUE(PumpUntil([words] { return !words->isLoading(); }, 30, 0.02));
  // The same pointer before and after the scene change means that the list was not loaded a second
  // time.
  EXPECT_EQ(Dictionary::Existing(), words) << "one list across the scenes";
  EXPECT_GT(words->lastWordCount(), 50000);
  EXPECT_TRUE(words->treex.check(std::string_view("WATER"))) << "the list of the client's language";
}

TEST_F(LoginSceneTest, BackOnTheSignInScreenQuits) {
  OpenClient();
  EXPECT_FALSE(engine->quitRequested());
  // Escape stands for the back key. Quitting is only a request flag on the engine, so the test can
  // read it and carry on.
  PressKey(*engine, Key::Escape);
  EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace lv::test
