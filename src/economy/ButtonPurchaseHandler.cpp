#include "economy/ButtonPurchaseHandler.h"

#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "core/Localization.h"
#include "data/DataPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Log.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

void ButtonPurchaseHandler::Awake() {
  if (Button* b = get<Button>()) b->onClick.AddListener(Bind(this, &ButtonPurchaseHandler::buyItem));
}

// One set of hooks serves all price buttons, which is why openShop is handed the button that was
// pressed.
ButtonPurchaseHandler::Hooks& ButtonPurchaseHandler::hooks() {
  static Hooks h;
  return h;
}

void ButtonPurchaseHandler::init(Currency currencyType, int32_t price, const std::string& purchaseText,
                                 std::function<void()> action) {
  purchaseText_ = purchaseText;
  amount = price;
  currency = currencyType;
  callback = std::move(action);
  if (textBuyItemWithCurrency) textBuyItemWithCurrency->text = purchaseText;
  hasCurrency = false;
  GlobalData* gd = GlobalData::Instance();
  const DataPlayer* me = gd ? gd->player.get() : nullptr;
  // Without a player the balance counts as 0. The test below is strict: with 50 gems a price of 50
  // can be paid, while one of 51 leads to the shop.
  const int64_t balance = me ? (currency == Currency::Gem ? me->gem : me->gold) : 0;
  const std::string& icon = currency == Currency::Gem ? spriteGem : spriteGold;
  if (balance < amount) {
    if (imageCurrency2) imageCurrency2->setSprite(icon);
    if (textInfoInefficientCurrency) {
      textInfoInefficientCurrency->text =
          currency == Currency::Gem ? Localization::INSUFFICIENT_GEM() : Localization::INSUFFICIENT_GOLD();
    }
    if (panelPurchaseItem) panelPurchaseItem->SetActive(false);
    if (panelBuyCurrency) panelBuyCurrency->SetActive(true);
    if (textCurrencyAmount2) textCurrencyAmount2->text = std::to_string(amount);
  } else {
    if (imageCurrency1) imageCurrency1->setSprite(icon);
    if (textInfoInefficientCurrency) textInfoInefficientCurrency->text.clear();
    hasCurrency = true;
    if (panelBuyCurrency) panelBuyCurrency->SetActive(false);
    if (panelPurchaseItem) panelPurchaseItem->SetActive(true);
    if (textCurrencyAmount1) textCurrencyAmount1->text = std::to_string(amount);
  }
}

void ButtonPurchaseHandler::buyItem() {
  if (!press_.Accept()) return;
  if (hasCurrency) {
    if (callback) callback();
    return;
  }
  log::Debug("NEED TO OPEN SHOP");
  if (hooks().openShop) {
    hooks().openShop(*this);
  } else if (SceneManager::HasScene("Shop")) {
    SceneManager::LoadSceneAsync("Shop");
  } else {
    log::Line("[ButtonPurchaseHandler] no shop in this scene");
  }
}

void ButtonPurchaseHandler::Refresh() {
  // A copy, because init takes the text by reference and assigns it to purchaseText_, the very
  // string it would otherwise be reading from.
  const std::string text = purchaseText_;
  init(currency, amount, text, callback);
}

namespace {
// Both states of the button are laid out alike, in dark ink on the gold (white on yellow does not
// read): the label on the left, inside the rim; the currency's icon and the amount on the right.
// The state that sends the player to the shop puts a "+" (more of that currency) before the icon,
// on the icon's line.
constexpr float kIconAt = 0.64f;  // the icon's centre, of the button's width
const Color kInk = LVColor::Ui::Ink.ToColor();

Text* PartLabel(Element& parent, const char* name, const kit::At& at, float size, bool wrap = false) {
  return kit::Label(parent, name, at, {.size = size, .style = FontStyle::Bold, .color = kInk, .wrap = wrap});
}
// The label's part: the button's left part up to `gap` units before the icon's centre, kept
// clear of the rim (its corners and its lip).
kit::At LabelPart(float gap) { return kit::Span({0, 0}, {kIconAt, 1}, {14, 10}, {-gap, -8}); }
Image* CurrencyIcon(Element& parent, const char* name) {
  return kit::Picture(parent, name, kit::Anchored({kIconAt, 0.5f}, {0, 1}, {26, 26}).pivotAt(kit::kCenter),
                      "", {.keepAspect = true});
}
kit::At AmountPart() { return kit::Span({kIconAt, 0}, {1, 1}, {14, 10}, {-12, -8}); }
}  // namespace

ButtonPurchaseHandler* BuildPurchaseButton(Element& parent) {
  using namespace kit;
  Button* button = MakeButton(parent, "ButtonPurchase", Fill(), {.sprite = "button_gold", .sliced = false});
  Element* e = button->element();
  auto* h = e->add<ButtonPurchaseHandler>();

  Element* buy = Place(*e, "panelPurchaseItem", Fill());
  h->panelPurchaseItem = buy;
  h->textBuyItemWithCurrency = PartLabel(*buy, "textBuyItemWithCurrency", LabelPart(16), 18, true);
  h->imageCurrency1 = CurrencyIcon(*buy, "imageCurrency1");
  h->textCurrencyAmount1 = PartLabel(*buy, "textCurrencyAmount1", AmountPart(), 20);

  Element* shop = Place(*e, "panelBuyCurrency", Fill());
  h->panelBuyCurrency = shop;
  h->textInfoInefficientCurrency = PartLabel(*shop, "textInfoInefficientCurrency", LabelPart(38), 16, true);
  h->textBuyCurrency =
      PartLabel(*shop, "textBuyCurrency", Anchored({kIconAt, 0.5f}, {-26, 1}, {20, 30}).pivotAt(kCenter), 20);
  h->textBuyCurrency->text.assign(1, '+');  // (a literal trips g++ 12's -Wrestrict)
  h->imageCurrency2 = CurrencyIcon(*shop, "imageCurrency2");
  h->textCurrencyAmount2 = PartLabel(*shop, "textCurrencyAmount2", AmountPart(), 20);
  shop->SetActive(false);
  return h;
}

}  // namespace lv
