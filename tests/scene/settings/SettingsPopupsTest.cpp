// The lobby's settings popup and language selection on a stepped clock, with the requests kept
// by a fake so that each test answers them itself: the language saved and what follows once the
// server agreed (or refused), the bio edited, cut and saved, signing out, the back key, the
// lobby's sound button and the popups' sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/MainMenuScene.h"
#include "app/scenes/SettingsScreens.h"
#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "net/Requester.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/services/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/BackButtonHandler.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelManager.h"
#include "settings/AudioController.h"
#include "settings/PanelHandlerLanguageSelect.h"
#include "settings/PanelHandlerSettings.h"
#include "words/Dictionary.h"

namespace lv {
namespace {

// Starts a whole engine for each test, loads a small boot scene that creates GlobalData, then the
// lobby, and puts one recorder behind the request hooks of the lobby and both popups. Tests act by
// tapping elements or calling the popups directly, step the engine so that opening and closing can
// finish, and then read the recorded list. A server's consent exists only when a test calls the
// stored reply. Hooks, singletons, the current language and the preferences outlive a test, so the
// fixture puts them back afterwards.
struct Sent {
  std::string code;
  Json data;
  std::function<void(const Json&)> reply;
};

struct SettingsPopupsTest : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  std::vector<Sent> sent;
  std::string keptLang;
  // Tells a key that was absent from one that held an empty text, so that TearDown can delete it
  // instead of writing an empty value.
  bool hadLang = false;

  void SetUp() override {
    ResetAllSingletonsForTesting();
    ASSERT_TRUE(Localization::Init());
    hadLang = Prefs().HasKey("lang");
    keptLang = Prefs().GetString("lang", "");
    // Tests read a present key as "the language was stored", so none may be left from an earlier
    // run.
    Prefs().DeleteKey("lang");
    GlobalData::currentLanguage = "en";
    Constants::ResetToDefaults();
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    SceneManager::Register("Boot", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    SceneManager::Register("MainMenu", [](Element& root) { app::BuildMainMenuScene(root); });
    SceneManager::Register("Login", [](Element&) {});
    // GlobalData has to exist before the lobby is built, because the player's data is filled in
    // between the two loads.
    SceneManager::LoadScene("Boot");
    BackButtonHandler::Instance();
    engine->advance(0.01);
    // Set a second time, so that the tests start in English whatever booting did to the language.
    GlobalData::currentLanguage = "en";

    app::WireSettings();
    // The error and lost-connection callbacks are dropped. A refusal is therefore played by
    // leaving the request unanswered.
    auto record = [this](const std::string& code, Json data, RequestReply cb, RequestError, RequestLost) {
      sent.push_back({code, std::move(data), std::move(cb)});
    };
    // Assigned after WireSettings, so the recorder replaces any request handler that the wiring
    // put there.
    PanelMainMenu::hooks().request = record;
    // The word list of the new language, as the lobby's scene wires it.
    PanelMainMenu::hooks().reloadWordList = [] {
      Dictionary::Instance()->CreateDictionaryOfCurrentLanguage();
    };
    PanelHandlerLanguageSelect::hooks().request = record;
    PanelHandlerSettings::hooks().request = record;

    // Filled in before the lobby loads, so the lobby and the settings popup start from a known
    // bio.
    DataPlayer& me = *GlobalData::Instance()->player;
    me.pid = "me-1";
    me.pn = "Deniz";
    me.bio = "I like long words.";
    SceneManager::LoadScene("MainMenu");
    engine->advanceFor(1.2, 0.05);
    // Drops what the lobby asked for while opening, so that sent[0] is the first request a test
    // causes itself.
    sent.clear();
  }
  void TearDown() override {
    // The engine goes first, while the hooks and singletons its elements may use are still in
    // place.
    engine.reset();
    // The recorder captures the fixture, and the hooks live longer than it does. Each hook has to
    // be emptied before the fixture is destroyed.
    PanelMainMenu::hooks().request = nullptr;
    PanelMainMenu::hooks().reloadWordList = nullptr;
    PanelHandlerLanguageSelect::hooks() = {};
    PanelHandlerSettings::hooks() = {};
    PanelMainMenu::hooks().openOwnProfile = nullptr;
    PanelMainMenu::hooks().openLanguageSelection = nullptr;
    BackButtonHandler::hooks() = {};
    ResetAllSingletonsForTesting();
    if (hadLang) {
      Prefs().SetString("lang", keptLang);
    } else {
      Prefs().DeleteKey("lang");
    }
    GlobalData::currentLanguage = "en";
  }

  void TapPath(const std::string& path) {
    // A failed ASSERT ends this helper but not the test that called it. The path in the message
    // shows which tap went wrong.
    Element* e = SceneManager::Find(path);
    ASSERT_NE(e, nullptr) << path;
    ASSERT_TRUE(Tap(*engine, *e)) << path;
  }
  // Sixteen steps of 0.05 seconds, so that a popup's opening or closing is over before its state
  // is checked.
  void Settle() { engine->advanceFor(0.8, 0.05); }
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (const auto& s : sent) out.push_back(s.code);
    return out;
  }
  static PanelHandlerLanguageSelect* Language() { return PanelHandlerLanguageSelect::Instance(); }
  static PanelHandlerSettings* Settings() { return PanelHandlerSettings::Instance(); }
  static std::vector<bool> TogglesOn() {
    // In the order of allLangs: index 0 is "tr" and index 1 is "en", so {false, true} means
    // English is on.
    std::vector<bool> out;
    for (Toggle* t : Language()->toggles) out.push_back(t->isOn());
    return out;
  }
  static std::string Caption(const std::string& path) {
    Element* e = SceneManager::Find(path);
    Text* t = e ? e->get<Text>() : nullptr;
    // A missing element and one without a Text both give this marker, so a wrong path fails the
    // comparison instead of crashing the test.
    return t ? t->text : "<none>";
  }
};

TEST_F(SettingsPopupsTest, TheFlagOpensTheLanguagesAndASavedLanguageIsCurrentAtOnceAndStoredOnTheAnswer) {
  ASSERT_EQ(Language()->allLangs, (std::vector<std::string>{"tr", "en"}));
  TapPath("Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonFlag");
  Settle();
  ASSERT_TRUE(Language()->isShown());
  EXPECT_EQ(TogglesOn(), (std::vector<bool>{false, true}));
  EXPECT_EQ(Language()->titleLanguageSelect->text, "Language Select");

  TapPath("PanelHandlerLanguageSelect/Panel/Card/Toggle_tr");
  EXPECT_EQ(TogglesOn(), (std::vector<bool>{true, false})) << "one toggle on at a time";
  TapPath("PanelHandlerLanguageSelect/Panel/Card/ButtonSave");
  // Checked before any reply: the language in use changes with the tap on save, while the stored
  // preference waits for the answer.
  EXPECT_EQ(GlobalData::currentLanguage, "tr");
  ASSERT_EQ(Codes(), std::vector<std::string>{"LN_SL"});
  EXPECT_EQ(sent[0].data, (Json{{"lang", "tr"}}));
  EXPECT_FALSE(Prefs().HasKey("lang")) << "stored only once the server agreed";
  Settle();
  EXPECT_FALSE(Language()->isShown());

  sent[0].reply(Json{{"data", Json::object()}});
  EXPECT_EQ(Prefs().GetString("lang", ""), "tr");
  // The lobby refreshes for the new language: its board and letters, its texts, the bottom bar,
  // and the word list of the language.
  const std::vector<std::string> after = Codes();
  // The search starts at the second entry because the first is the LN_SL just answered. Each of
  // the two codes must occur exactly once; other requests are allowed. No time is stepped after
  // the reply, so the refresh has to happen inside the reply handler.
  for (const char* code : {"G_ACB", "G_PLL"})
    EXPECT_EQ(std::count(after.begin() + 1, after.end(), code), 1) << code;
  EXPECT_EQ(PanelMainMenu::Instance()->textPlay->text, "OYNA");
  EXPECT_EQ(Caption("Panel/PanelBottom/ButtonMenu/Text"), "Menü");
  EXPECT_EQ(Caption("Panel/PanelBottom/ButtonShop/Text"), "Market");
  ASSERT_NE(Dictionary::Instance(), nullptr);
  EXPECT_TRUE(Dictionary::Instance()->isLoading());

  // Reopened, exactly the language saved is on; saving it again sends nothing.
  sent.clear();
  Language()->ShowPanel();
  Settle();
  EXPECT_EQ(TogglesOn(), (std::vector<bool>{true, false}));
  EXPECT_EQ(Language()->titleLanguageSelect->text, "Dil Seçimi");
  Language()->SaveSettings();
  EXPECT_TRUE(sent.empty());
}

TEST_F(SettingsPopupsTest, ARefusedLanguageStaysCurrentForTheRunButIsNeitherStoredNorReloaded) {
  Language()->ShowPanel();
  Settle();
  Language()->toggles[0]->setIsOn(true);
  Language()->SaveSettings();
  ASSERT_EQ(Codes(), std::vector<std::string>{"LN_SL"});
  // The request layer shows the error and never calls the reply handler.
  Settle();
  EXPECT_EQ(GlobalData::currentLanguage, "tr");
  EXPECT_FALSE(Prefs().HasKey("lang"));
  EXPECT_EQ(Codes(), std::vector<std::string>{"LN_SL"}) << "the lobby is not refreshed";
  Language()->ButtonClickClose();  // closing changes nothing either
  EXPECT_EQ(GlobalData::currentLanguage, "tr");
}

TEST_F(SettingsPopupsTest, TheBioIsEditedCutToTheLimitAndSavedOnceTheServerAgreed) {
  TapPath("Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonOptions");
  Settle();
  PanelHandlerSettings* s = Settings();
  ASSERT_TRUE(s->isShown());
  EXPECT_EQ(s->textField->text, "I like long words.");
  // The limit is 140 and this bio has 18 characters, which leaves 122.
  EXPECT_EQ(s->textRemainingLetters->text, "122 Remaining Letters");
  EXPECT_EQ(s->textSettingsTitle->text, "Settings");
  EXPECT_FALSE(s->inputField->element()->activeSelf());

  TapPath("PanelHandlerSettings/Panel/Card/BioBox/ButtonEdit");
  ASSERT_TRUE(s->inputField->element()->activeSelf());
  EXPECT_EQ(s->inputField->text(), "I like long words.");
  // 200 characters, Turkish letters among them (two bytes each).
  std::string typed;
  // Five characters but eight bytes per round: 200 characters in 320 bytes. The counter shows 140
  // - 200 = -60; counting bytes would give -180. While typing, the text may exceed the limit.
  for (int i = 0; i < 40; ++i) typed += "çaöbü";
  s->inputField->setText(typed);
  EXPECT_EQ(s->textRemainingLetters->text, "-60 Remaining Letters");
  // Ending the edit is what cuts the text. 28 rounds of five characters are exactly the 140
  // allowed, so nothing remains and no two-byte letter is split.
  s->inputField->DeactivateInputField();
  std::string cut;
  for (int i = 0; i < 28; ++i) cut += "çaöbü";
  EXPECT_EQ(s->temporaryBio, cut);
  EXPECT_EQ(s->textField->text, cut);
  EXPECT_EQ(s->textRemainingLetters->text, "0 Remaining Letters");
  EXPECT_FALSE(s->inputField->element()->activeSelf());

  TapPath("PanelHandlerSettings/Panel/Card/ButtonSave");
  ASSERT_EQ(Codes(), std::vector<std::string>{"PB_UP"});
  EXPECT_EQ(sent[0].data, (Json{{"bio", cut}}));
  EXPECT_EQ(GlobalData::Instance()->player->bio, "I like long words.") << "until the server agreed";
  sent[0].reply(Json{{"data", Json::object()}});
  EXPECT_EQ(GlobalData::Instance()->player->bio, cut);
  Settle();
  EXPECT_FALSE(s->isShown());

  // Unchanged, nothing goes out; an edit closed without saving is dropped.
  sent.clear();
  // Showing the popup takes the player's bio afresh, which is now the cut text, so saving finds no
  // difference.
  s->ShowPanel();
  s->SaveSettings();
  EXPECT_TRUE(sent.empty());
  s->ShowPanel();
  s->ButtonClick_Edit();
  s->inputField->setText("Something else");
  s->ButtonClickClose();
  s->ShowPanel();
  EXPECT_EQ(s->textField->text, cut);
  s->SaveSettings();
  EXPECT_TRUE(sent.empty());

  // With the own profile's save wired, the changed text goes there instead.
  std::vector<std::string> saved;
  // The hook refers to a local of this test, so it must not be called once the test body has
  // ended. TearDown empties it along with the popup's other hooks.
  PanelHandlerSettings::hooks().saveProfileText = [&saved](const std::string& t) { saved.push_back(t); };
  s->ShowPanel();
  s->ButtonClick_Edit();
  s->inputField->setText("Short.");
  s->inputField->DeactivateInputField();
  s->SaveSettings();
  EXPECT_EQ(saved, std::vector<std::string>{"Short."});
  EXPECT_TRUE(sent.empty());
}

TEST_F(SettingsPopupsTest, TheBackKeyClosesThePopupAndLogoutSignsOut) {
  Settings()->ShowPanel();
  Settle();
  BackButtonHandler::Instance()->HandleBack();
  Settle();
  EXPECT_FALSE(Settings()->isShown());
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu") << "the back key only closed the popup";

  TapPath("Panel/Screens/PanelMainMenu/Panel/PanelButtons/ButtonSettings");
  Settle();
  ASSERT_TRUE(Settings()->isShown()) << "the settings button leads here while there is no profile screen";
  TapPath("PanelHandlerSettings/Panel/Card/ButtonLogout");
  engine->advance(0.05);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Login");
  EXPECT_FALSE(GlobalData::Instance()->isLoggedIn());
}

TEST_F(SettingsPopupsTest, TheLobbysSoundButtonSwitchesTheSoundOffAndOnAndStoresTheChoice) {
  const int kept = Prefs().GetInt("soundOn", 1);
  AudioController* audio = AudioController::Instance();
  ASSERT_NE(audio, nullptr);
  // A fixed start, since the button flips the state: the first tap must mute and store 0, the
  // second must unmute and store 1.
  audio->isMute = false;
  const std::string caption = "Panel/Screens/PanelMainMenu/Panel/PanelButtons/ButtonSound/Label";
  for (bool off : {true, false}) {
    TapPath("Panel/Screens/PanelMainMenu/Panel/PanelButtons/ButtonSound");
    EXPECT_EQ(audio->isMute, off);
    // The default of -1 matches neither choice, so a value that was never stored cannot pass.
    EXPECT_EQ(Prefs().GetInt("soundOn", -1), off ? 0 : 1);
    EXPECT_EQ(Caption(caption), off ? Localization::SOUND_OFF() : Localization::SOUND_ON());
  }
  Prefs().SetInt("soundOn", kept);
  Prefs().Save();
}

TEST_F(SettingsPopupsTest, ThePopupsOverTheLobbySoundAsTheyOpen) {
  AudioController* audio = AudioController::Instance();
  ASSERT_NE(audio, nullptr);
  audio->isMute = false;
  struct Case {
    const char* popup;
    std::function<void()> open;
  } cases[] = {
      {"settings", [] { Settings()->ShowPanel(); }},
      {"languages", [] { Language()->ShowPanel(); }},
      {"question",
       [] {
         ASSERT_NE(PanelHandlerYesNoPopup::Instance(), nullptr);
         PanelHandlerYesNoPopup::Instance()->ShowPanel("Title", "Body", "Yes", "No", [] {});
       }},
  };
  for (const Case& c : cases) {
    // The count keeps growing over all cases, so it is read anew before each opening. The check
    // comes before any time is stepped: the sound has to start with the opening call itself.
    const int before = audio->effectsPlayed();
    c.open();
    EXPECT_GT(audio->effectsPlayed(), before) << c.popup;
    Settle();
  }
}

}  // namespace
}  // namespace lv
