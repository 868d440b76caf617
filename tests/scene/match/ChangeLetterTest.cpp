// The letter-change offer: its price, paying through the price button, the request and what
// its reply changes; the price button's two states.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/ButtonPurchaseHandler.h"
#include "match/PanelHandlerChangeLetterPopup.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/match/TurnFixture.h"

namespace lv::test {
namespace {

using Json = nlohmann::ordered_json;

class ChangeLetterTest : public TurnFixture {
 protected:
  PanelHandlerChangeLetterPopup* p = nullptr;
  struct Sent {
    std::string code;
    Json data;
    std::function<void(const Json&)> reply;
  };
  std::vector<Sent> sent;
  std::vector<int32_t> rackUpdates;

  void SetUp() override {
    PanelHandlerChangeLetterPopup::hooks() = {};
    PanelHandlerChangeLetterPopup::hooks().request = [this](const std::string& code, Json data,
                                                            RequestReply cb, RequestError, RequestLost) {
      sent.push_back({code, std::move(data), std::move(cb)});
    };
    PanelHandlerChangeLetterPopup::hooks().updatePlayerLetters = [this](int32_t i) {
      rackUpdates.push_back(i);
    };
    board->id = "b-1";
    Load([this](Element& root) { p = BuildChangeLetterPopup(root); });
    me->letters = {"A", "B", "C", "D", "E", "F", "G"};
    me->recycle = 2;
    me->gold = 100;
  }
  void TearDown() override {
    PanelHandlerChangeLetterPopup::hooks() = {};
    TurnFixture::TearDown();
  }
};

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(Color c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ChangeLetterTest, TheCloseButtonStandsOutOnTheLightCard) {
  Element* close = p->element()->find("Panel/Card/ButtonClose");
  ASSERT_NE(close, nullptr);
  Image* icon = close->get<Image>();
  ASSERT_NE(icon, nullptr);
  // The cross is white, so its tint is the colour it shows; the card is white too. 3:1 is the
  // least a control should have against its ground.
  EXPECT_GE(Contrast(icon->color, Color::White()), 3.0);
}

TEST_F(ChangeLetterTest, PayingSendsTheChangeAndTheReplyUpdatesRackGoldAndCounter) {
  EXPECT_FALSE(p->isShown());
  PanelHandlerChangeLetterPopup::OfferLetterChange("C", 2);
  EXPECT_TRUE(p->isShown());
  EXPECT_EQ(p->textFieldTitle->text, "Change Letter");
  EXPECT_EQ(p->textFieldLetter->text, "C");
  ButtonPurchaseHandler* b = p->buttonPurchase;
  EXPECT_TRUE(b->hasCurrency);
  EXPECT_EQ(b->textCurrencyAmount1->text, "40");
  EXPECT_EQ(b->textBuyItemWithCurrency->text, "Purchase");
  EXPECT_TRUE(b->panelPurchaseItem->activeSelf());
  EXPECT_FALSE(b->panelBuyCurrency->activeSelf());
  EXPECT_EQ(b->textInfoInefficientCurrency->text, "");

  b->buyItem();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, "CH_PL");
  EXPECT_EQ(sent[0].data, (Json{{"bid", "b-1"}, {"letter", "C"}, {"place", "2"}}));
  engine->advanceFor(0.7, 0.05);
  EXPECT_FALSE(p->isShown());
  EXPECT_EQ(me->gold, 100);  // nothing changes before the reply

  sent[0].reply(Json{{"data", {{"letters", {"A", "B", "D", "E", "F", "G", "Z"}}}}});
  EXPECT_EQ(me->letters, (std::vector<std::string>{"A", "B", "D", "E", "F", "G", "Z"}));
  EXPECT_EQ(rackUpdates, (std::vector<int32_t>{2}));
  EXPECT_EQ(me->gold, 60);
  EXPECT_EQ(me->recycle, 3);
  EXPECT_EQ(PanelHandlerChangeLetterPopup::ChangePrice(), 50);

  // A reply without a readable rack changes nothing.
  sent[0].reply(Json{{"data", {{"letters", "oops"}}}});
  EXPECT_EQ(me->gold, 60);
  EXPECT_EQ(me->recycle, 3);
}

TEST_F(ChangeLetterTest, NotEnoughGoldShowsTheShortfallAndSendsNothing) {
  me->gold = 39;
  PanelHandlerChangeLetterPopup::OfferLetterChange("C", 2);
  ButtonPurchaseHandler* b = p->buttonPurchase;
  EXPECT_FALSE(b->hasCurrency);
  EXPECT_FALSE(b->panelPurchaseItem->activeSelf());
  EXPECT_TRUE(b->panelBuyCurrency->activeSelf());
  EXPECT_EQ(b->textCurrencyAmount2->text, "40");
  EXPECT_EQ(b->textInfoInefficientCurrency->text, "Insufficient Gold");
  b->buyItem();
  engine->advanceFrames(8, 0.05);  // past 300 ms: the next press is a press of its own
  EXPECT_TRUE(sent.empty());

  // Gems: the other balance is compared, exactly equal can pay.
  me->gem = 5;
  int paid = 0;
  b->init(ButtonPurchaseHandler::CurrencyFrom(7), 5, "Duel", [&] { ++paid; });
  EXPECT_EQ(b->currency, ButtonPurchaseHandler::Currency::Gem);
  EXPECT_TRUE(b->hasCurrency);
  b->buyItem();
  EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace lv::test
