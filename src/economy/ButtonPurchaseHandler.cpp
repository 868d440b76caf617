#include "economy/ButtonPurchaseHandler.h"

#include "core/GlobalData.h"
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
  const std::string text = purchaseText_;
  init(currency, amount, text, callback);
}

namespace {
// A text in one part of the button: `anchorMin`..`anchorMax`.
Text* PartLabel(Element& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, float size) {
  return kit::Label(parent, name, kit::Span(anchorMin, anchorMax), {.size = size, .style = FontStyle::Bold});
}
// The currency's icon left of the amount.
Image* CurrencyIcon(Element& parent, const char* name) {
  return kit::Picture(parent, name, kit::Anchored({0.62f, 0.5f}, {-2, 0}, {26, 26}).pivotAt(kit::kCenter), "",
                      {.keepAspect = true});
}
}  // namespace

ButtonPurchaseHandler* BuildPurchaseButton(Element& parent) {
  using namespace kit;
  Button* button = MakeButton(parent, "ButtonPurchase", Fill(), {.sprite = "button_gold", .sliced = false});
  Element* e = button->element();
  auto* h = e->add<ButtonPurchaseHandler>();

  Element* buy = Place(*e, "panelPurchaseItem", Fill());
  h->panelPurchaseItem = buy;
  h->textBuyItemWithCurrency = PartLabel(*buy, "textBuyItemWithCurrency", {0.04f, 0}, {0.5f, 1}, 18);
  h->imageCurrency1 = CurrencyIcon(*buy, "imageCurrency1");
  h->textCurrencyAmount1 = PartLabel(*buy, "textCurrencyAmount1", {0.62f, 0}, {1, 1}, 20);

  Element* shop = Place(*e, "panelBuyCurrency", Fill());
  h->panelBuyCurrency = shop;
  h->textInfoInefficientCurrency = PartLabel(*shop, "textInfoInefficientCurrency", {0, 0.5f}, {0.62f, 1}, 15);
  h->textBuyCurrency = PartLabel(*shop, "textBuyCurrency", {0, 0}, {0.62f, 0.5f}, 15);
  h->textBuyCurrency->text.assign(1, '+');  // (a literal trips g++ 12's -Wrestrict)
  h->imageCurrency2 = CurrencyIcon(*shop, "imageCurrency2");
  h->textCurrencyAmount2 = PartLabel(*shop, "textCurrencyAmount2", {0.62f, 0}, {1, 1}, 20);
  shop->SetActive(false);
  return h;
}

}  // namespace lv
