// The economy's screens given a scripted server and a scripted video: what they send, that
// nothing is paid for a video not watched to the end or for what the server did not grant, and
// that a refused purchase can be tried again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataPlayer.h"
#include "data/DataShopItem.h"
#include "economy/ButtonPurchaseHandler.h"
#include "economy/ButtonRewardVideoHandler.h"
#include "economy/EconomyLayouts.h"
#include "economy/PanelHandlerFillEnergyPopup.h"
#include "economy/PanelHandlerOpenPresentPopup.h"
#include "economy/PanelHandlerShop.h"
#include "economy/PresentsController.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Text.h"
#include "unit/core/CoreFixture.h"

namespace lv::test {
namespace {

// Length of one simulated frame in seconds; tests step the engine by it and do not wait in real
// time.
constexpr double kFrame = 1.0 / 60;

// Records each request and answers it when the test says so.
struct ScriptedServer {
  // One request with its three possible outcomes. The callbacks are stored and not run, so a test
  // can look at the state while the request is still on its way.
  struct Call {
    std::string code;
    Json data;
    RequestReply reply;
    RequestError error;
    RequestLost lost;
  };
  std::vector<Call> calls;

  Requester requester() {
    // The lambda holds a pointer to this object, so the server has to outlive whatever it is
    // hooked into and must not be moved.
    return
        [this](const std::string& code, Json data, RequestReply reply, RequestError error, RequestLost lost) {
          calls.push_back({code, std::move(data), std::move(reply), std::move(error), std::move(lost)});
        };
  }
  std::vector<std::string> codes() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.code);
    return out;
  }
  // Counts since the last `calls.clear()`; answered requests stay in the list and still count.
  int Count(const std::string& code) const {
    int n = 0;
    for (const Call& c : calls) n += c.code == code ? 1 : 0;
    return n;
  }
  // Answers the last request of `code`: a reply, or the server's refusal when `reply` is null.
  void Answer(const std::string& code, const Json& reply) {
    // Searches from the newest request back, so after a retry the answer goes to the second
    // attempt and not to the first one, which has already been answered.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->code != code) continue;
      if (reply.is_null()) {
        // A caller may leave out a callback; the request then counts as answered and nothing runs.
        if (it->error) it->error("refused");
      } else if (it->reply) {
        it->reply(reply);
      }
      return;
    }
    // Answering something that was never sent fails the test, so a missing request cannot pass
    // unnoticed.
    ADD_FAILURE() << "no " << code << " was sent";
  }
  // The last request of `code` was taken by the server and its answer lost with the connection.
  void Lose(const std::string& code) {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->code != code) continue;
      // Runs neither the reply nor the error callback, because the client cannot know whether the
      // server acted on the request.
      if (it->lost) it->lost();
      return;
    }
    ADD_FAILURE() << "no " << code << " was sent";
  }
};

// A video the test finishes, skips or fails.
struct ScriptedVideo {
  bool ready = true;
  int shows = 0;
  // Callback of the video on display; empty when no video is playing.
  VideoShown pending;

  RewardedVideos videos() {
    RewardedVideos v;
    v.supported = [] { return true; };
    // Reads the flag at each call, so a test may change `ready` after the hooks are installed.
    v.ready = [this] { return ready; };
    v.show = [this](VideoShown done) {
      ++shows;
      pending = std::move(done);
    };
    return v;
  }
  void End(ShowResult result, const std::string& viewId = "view-1") {
    ASSERT_TRUE(pending) << "no video is on display";
    // The callback is taken out and `pending` emptied before it runs: if it starts another video
    // at once, the new callback is kept and not wiped afterwards.
    VideoShown done = std::move(pending);
    pending = {};
    // Only a finished video carries a view id; skipped and failed ones report an empty string.
    done(result, result == ShowResult::Finished ? viewId : std::string());
  }
};

struct EconomyScreensTest : CoreEngineTest {
  ScriptedServer server;
  ScriptedVideo video;
  Element* root = nullptr;

  void SetUp() override {
    CoreEngineTest::SetUp();
    ASSERT_TRUE(Localization::Init());
    root = Load("Economy", [](Element& r) {
      r.stretch();
      r.AddChild("GlobalData")->add<GlobalData>();
    });
    ASSERT_NE(GlobalData::Instance(), nullptr);
    Constants::ENERGY_FILL_GEM_AMOUNT = 10;
    GlobalData::Instance()->player->gem = 50;
  }
  void TearDown() override {
    // The screens' hooks are the class's: the next test starts without this one's.
    ButtonRewardVideoHandler::hooks() = {};
    PanelHandlerFillEnergyPopup::hooks() = {};
    PanelHandlerShop::hooks() = {};
    PresentsController::hooks() = {};
    Constants::ResetToDefaults();
    CoreEngineTest::TearDown();
  }
  DataPlayer& Me() { return *GlobalData::Instance()->player; }
  void Frames(double seconds) { engine->advanceFor(seconds, kFrame); }
};

// The lobby's gift box, made available by the server's waiting time of 0.
struct RewardButtonTest : EconomyScreensTest {
  ButtonRewardVideoHandler* button = nullptr;
  std::vector<std::string> confirms;

  void SetUp() override {
    EconomyScreensTest::SetUp();
    button = BuildRewardVideoButton(*root, {0, 0});
    ButtonRewardVideoHandler::hooks().request = server.requester();
    ButtonRewardVideoHandler::hooks().videos = video.videos();
    ButtonRewardVideoHandler::hooks().showConfirm = [this](const std::string& title, const std::string&,
                                                           const std::string&) { confirms.push_back(title); };
    engine->advance(kFrame);  // Start
    button->InitAfterLogin();
  }
  void MakeAvailable() {
    server.Answer("RW_RT", Json{{"data", {{"time", 0}}}});
    ASSERT_TRUE(button->available());
  }
};

TEST_F(RewardButtonTest, GemsArePaidOnlyForAFinishedVideoAndOnlyWhatTheServerGranted) {
  struct Case {
    const char* name;
    ShowResult result;
    Json reward;  // the server's answer to "RW_UVA"; null: refused
    int gemsAfter;
  } cases[] = {
      {"finished and granted", ShowResult::Finished, Json{{"data", {{"gained", {{"gem", 5}}}}}}, 55},
      {"finished and refused", ShowResult::Finished, nullptr, 50},
      {"skipped", ShowResult::Skipped, nullptr, 50},
      {"failed to show", ShowResult::Failed, nullptr, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Me().gem = 50;
    confirms.clear();
    MakeAvailable();
    server.calls.clear();
    button->userTapped();
    ASSERT_EQ(video.shows, 1);
    EXPECT_FALSE(button->available()) << "one video per tap";
    video.End(c.result);
    if (c.result == ShowResult::Finished) {
      ASSERT_EQ(server.Count("RW_UVA"), 1);
      EXPECT_EQ(server.calls[0].data, Json::object()) << "the server knows which videos it served";
      EXPECT_EQ(Me().gem, 50) << "nothing is paid before the server granted it";
      server.Answer("RW_UVA", c.reward);
    } else {
      EXPECT_EQ(server.Count("RW_UVA"), 0);
    }
    EXPECT_EQ(Me().gem, c.gemsAfter);
    EXPECT_EQ(confirms.size(), c.reward.is_null() ? 0u : 1u);
    EXPECT_EQ(server.Count("RW_RT"), 1) << "the next video is looked for";
    video.shows = 0;
  }
}

// The energy refill over a board, with enough gems to pay.
struct FillEnergyTest : EconomyScreensTest {
  PanelHandlerFillEnergyPopup* popup = nullptr;

  void SetUp() override {
    EconomyScreensTest::SetUp();
    popup = BuildFillEnergyPopup(*root);
    PanelHandlerFillEnergyPopup::hooks().request = server.requester();
    PanelHandlerFillEnergyPopup::hooks().videos = video.videos();
    engine->advance(kFrame);  // Start: hidden
    popup->ShowPanel();
    Frames(0.6);
    ASSERT_TRUE(popup->isShown());
  }
  bool VideoOffered() const { return popup->containerButtonVideo->activeSelf(); }
};

TEST_F(FillEnergyTest, ARefusedRefillKeepsThePopupAndCanBeTriedAgain) {
  // Both ways to refill must behave alike, though they use different request codes: gems are asked
  // for directly, a video only after it has finished.
  struct Case {
    const char* name;
    std::function<void(FillEnergyTest&)> ask;  // asks for a refill once
    const char* code;
  } cases[] = {
      {"for gems", [](FillEnergyTest& t) { t.popup->buttonPurchase->buyItem(); }, "RW_FWG"},
      {"for a video",
       [](FillEnergyTest& t) {
         t.popup->ButtonRewardVideoPressed();
         t.video.End(ShowResult::Finished);
       },
       "RW_FE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.calls.clear();
    ASSERT_TRUE(VideoOffered());
    c.ask(*this);
    ASSERT_EQ(server.codes(), std::vector<std::string>{c.code});
    EXPECT_FALSE(VideoOffered()) << "no second refill while the first is on its way";
    // Both buttons are tried whichever way was used first, since one open request has to block the
    // other way too.
    popup->buttonPurchase->buyItem();
    popup->ButtonRewardVideoPressed();
    EXPECT_EQ(server.calls.size(), 1u);

    server.Answer(c.code, nullptr);
    Frames(0.6);
    EXPECT_TRUE(popup->isShown()) << "refused: the player is still short of energy";
    // The refusal has to release the lock as well as keep the popup, otherwise the retry below
    // would send nothing.
    EXPECT_TRUE(VideoOffered());
    c.ask(*this);
    EXPECT_EQ(server.Count(c.code), 2) << "asked again";
    // Two requests with this code are now listed, and the answer goes to the newer one. An empty
    // data object is enough to count as success.
    server.Answer(c.code, Json{{"data", Json::object()}});
    Frames(0.6);
    EXPECT_FALSE(popup->isShown()) << "refilled: the popup goes";
    // Success closed the popup, so it is opened again for the next case.
    popup->ShowPanel();
    Frames(0.6);
  }
}

TEST_F(FillEnergyTest, AVideoRefillAsksWithAnEmptyObject) {
  popup->ButtonRewardVideoPressed();
  video.End(ShowResult::Finished);
  ASSERT_EQ(server.codes(), std::vector<std::string>{"RW_FE"});
  EXPECT_EQ(server.calls[0].data, Json::object());
}

// Short of gems the popup says where gems come from, beside the price button's shortfall; with
// enough gems it says nothing of it.
TEST_F(FillEnergyTest, ShortOfGemsThePopupTellsHowGemsAreEarned) {
  struct Case {
    int32_t gems;
    bool told;
  } cases[] = {{9, true}, {10, false}, {0, true}, {50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    Me().gem = c.gems;
    popup->ShowPanel();
    Frames(0.6);
    EXPECT_EQ(popup->textEarnGems->element()->activeSelf(), c.told);
    EXPECT_EQ(popup->textEarnGems->text, c.told ? Localization::EARN_GEMS_INFO() : "");
    EXPECT_EQ(popup->buttonPurchase->panelBuyCurrency->activeSelf(), c.told) << "the shortfall, as before";
  }
}

// The refill's answer lost with the connection: the record the request layer fetches again says
// whether it was carried out; the popup goes when it was and offers the refill again when not.
TEST_F(FillEnergyTest, AfterALostRefillReplyThePopupFollowsTheRefreshedRecord) {
  struct Case {
    const char* name;
    std::function<void(FillEnergyTest&)> ask;
    const char* code;
    int energyInRecord;
    bool shownAfter;
  } cases[] = {
      {"gems, applied", [](FillEnergyTest& t) { t.popup->buttonPurchase->buyItem(); }, "RW_FWG", 10, false},
      {"gems, not applied", [](FillEnergyTest& t) { t.popup->buttonPurchase->buyItem(); }, "RW_FWG", 0, true},
      {"video, applied",
       [](FillEnergyTest& t) {
         t.popup->ButtonRewardVideoPressed();
         t.video.End(ShowResult::Finished);
       },
       "RW_FE", 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.calls.clear();
    Me().energy = 0;
    c.ask(*this);
    server.Lose(c.code);
    Frames(0.6);
    EXPECT_TRUE(popup->isShown());
    popup->buttonPurchase->buyItem();
    EXPECT_EQ(server.calls.size(), 1u) << "nothing paid twice before the record tells";

    Me().energy = c.energyInRecord;
    EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);  // the record came
    Frames(0.6);
    EXPECT_EQ(popup->isShown(), c.shownAfter);
    if (c.shownAfter) {
      EXPECT_TRUE(VideoOffered());
      popup->buttonPurchase->buyItem();
      EXPECT_EQ(server.Count(c.code), 2) << "asked again";
      server.Answer(c.code, Json{{"data", Json::object()}});
      Frames(0.6);
    }
    popup->ShowPanel();
    Frames(0.6);
  }
}

TEST_F(FillEnergyTest, AVideoNotWatchedToTheEndAsksForNothingAndIsOfferedAgain) {
  for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed}) {
    SCOPED_TRACE(static_cast<int>(result));
    popup->ButtonRewardVideoPressed();
    EXPECT_FALSE(VideoOffered()) << "the button goes while the video plays";
    video.End(result);
    // No request may go out, because the server would be asked to refill energy for a video that
    // was not seen.
    EXPECT_TRUE(server.calls.empty());
    // The offer returns within the callback itself; no frame is advanced in between.
    EXPECT_TRUE(VideoOffered());
    EXPECT_TRUE(popup->isShown());
  }
}

TEST_F(EconomyScreensTest, APackIsBoughtOnceAtATimeAndARefusalLetsThePlayerBuyItAgain) {
  for (const char* key : {"GOLD_BY_GEM_T1", "GOLD_BY_GEM_T2"}) {
    DataShopItem pack;
    pack.storeKey = pack.productKey = key;
    GlobalData::Instance()->shopItemsListGoldPacks.push_back(pack);
  }
  PanelHandlerShop* shop = BuildPanelHandlerShop(*root, true);
  PanelHandlerShop::hooks().request = server.requester();
  engine->advance(kFrame);
  shop->ShowPanel();
  ASSERT_EQ(shop->cards().size(), 2u);
  Button* first = shop->cards()[0].buy;
  Button* second = shop->cards()[1].buy;
  ASSERT_TRUE(first && second);

  shop->BuyPack("GOLD_BY_GEM_T1");
  ASSERT_EQ(server.codes(), std::vector<std::string>{"P_W_G"});
  EXPECT_EQ(server.calls[0].data, (Json{{"itemtype", "GOLD_BY_GEM_T1"}}));
  EXPECT_FALSE(first->interactable) << "a second tap on the way is not a second purchase";
  EXPECT_TRUE(second->interactable);
  server.Answer("P_W_G", nullptr);
  EXPECT_TRUE(first->interactable) << "refused: the pack can be bought again";

  Frames(0.4);  // a press of its own, not the double tap of the first
  shop->BuyPack("GOLD_BY_GEM_T1");
  EXPECT_FALSE(first->interactable);
  server.Answer("P_W_G", Json{{"data", Json::object()}});
  EXPECT_TRUE(first->interactable);
  EXPECT_EQ(server.Count("P_W_G"), 2);
}

// A finger's double tap on a paid button is one press, also when the first tap's reply came back
// before the second tap: a second tap within 300 ms of the one before does nothing; after that a
// tap is a press again. Price buttons (the action, and the way to the shop) and shop cards alike.
TEST_F(EconomyScreensTest, ASecondTapWithin300MsIsTheSamePressOnEveryPriceButton) {
  struct Case {
    const char* name;
    double secondTapAfter;
    int pressesCounted;
  } cases[] = {{"65 ms", 0.065, 1}, {"290 ms", 0.29, 1}, {"310 ms", 0.31, 2}};
  int opened = 0;
  ButtonPurchaseHandler::hooks().openShop = [&opened](ButtonPurchaseHandler&) { ++opened; };
  DataShopItem pack;
  pack.storeKey = pack.productKey = "GOLD_BY_GEM_T1";
  GlobalData::Instance()->shopItemsListGoldPacks = {pack};
  PanelHandlerShop* shop = BuildPanelHandlerShop(*root, true);
  PanelHandlerShop::hooks().request = server.requester();
  Element* holder = root->AddChild("Price");
  ButtonPurchaseHandler* price = BuildPurchaseButton(*holder);
  engine->advance(kFrame);
  shop->ShowPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(1);
    int paid = 0;
    price->init(ButtonPurchaseHandler::Currency::Gem, 10, "Use Gems", [&paid] { ++paid; });
    price->element()->get<Button>()->Press();
    Frames(c.secondTapAfter);
    price->element()->get<Button>()->Press();
    EXPECT_EQ(paid, c.pressesCounted);

    Frames(1);
    price->init(ButtonPurchaseHandler::Currency::Gem, 1000, "Use Gems", [&paid] { ++paid; });
    opened = 0;
    price->buyItem();
    Frames(c.secondTapAfter);
    price->buyItem();
    EXPECT_EQ(opened, c.pressesCounted) << "the shop";

    Frames(1);
    server.calls.clear();
    shop->BuyPack("GOLD_BY_GEM_T1");
    server.Answer("P_W_G", Json{{"data", Json::object()}});  // a fast server
    Frames(c.secondTapAfter);
    shop->BuyPack("GOLD_BY_GEM_T1");
    EXPECT_EQ(server.Count("P_W_G"), c.pressesCounted) << "a shop card";
    if (!server.calls.empty()) server.Answer("P_W_G", Json{{"data", Json::object()}});
  }
  ButtonPurchaseHandler::hooks() = {};
}

// The lobby's presents, two waiting: whatever becomes of the first, the second is offered.
TEST_F(EconomyScreensTest, APresentRefusedOrLostDoesNotHoldBackTheNext) {
  struct Case {
    const char* name;
    std::function<void(ScriptedServer&)> answer;  // what becomes of the first "OP_PR"
  } cases[] = {
      {"opened",
       [](ScriptedServer& s) {
         s.Answer("OP_PR", Json{{"data", Json::object()}});
       }},
      {"refused", [](ScriptedServer& s) { s.Answer("OP_PR", nullptr); }},
      {"answer lost", [](ScriptedServer& s) { s.Lose("OP_PR"); }},
  };
  PanelHandlerOpenPresentPopup* popup = BuildOpenPresentPopup(*root);
  auto* presents = root->AddChild("Presents")->add<PresentsController>();
  PresentsController::hooks().request = server.requester();
  engine->advance(kFrame);  // Start: not signed in, nothing asked for
  ASSERT_TRUE(server.calls.empty());
  const Json gold{{"type", "gold"}, {"amount", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.calls.clear();
    presents->GetPresents();
    server.Answer(
        "G_PRS",
        Json{{"data",
              {{"presents",
                Json::array({{{"_id", "p1"}, {"title", "First"}, {"items", Json::array({gold})}},
                             {{"_id", "p2"}, {"title", "Second"}, {"items", Json::array({gold})}}})}}}});
    Frames(0.6);
    ASSERT_TRUE(popup->isShown());
    EXPECT_EQ(popup->textFieldTitle->text, "First");
    popup->ButtonClickPositive();
    ASSERT_EQ(server.Count("OP_PR"), 1);
    EXPECT_EQ(server.calls.back().data, (Json{{"presentid", "p1"}}));
    c.answer(server);
    Frames(0.6);
    ASSERT_TRUE(popup->isShown());
    EXPECT_EQ(popup->textFieldTitle->text, "Second");
    popup->ButtonClickPositive();
    ASSERT_EQ(server.Count("OP_PR"), 2);
    EXPECT_EQ(server.calls.back().data, (Json{{"presentid", "p2"}}));
    server.Answer("OP_PR", Json{{"data", Json::object()}});
    Frames(0.6);
    EXPECT_FALSE(popup->isShown()) << "no present is left";
  }
}

}  // namespace
}  // namespace lv::test
