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
Text* Label(Element& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, float size) {
  Element* e = parent.AddChild(name);
  e->setAnchors(anchorMin, anchorMax);
  e->rt.sizeDelta = {0, 0};
  e->rt.anchoredPosition = {0, 0};
  Text* t = e->add<Text>("", size);
  t->wrap = false;
  t->bestFit = true;
  t->maxSize = size;
  t->minSize = 9;
  t->fontStyle = FontStyle::Bold;
  return t;
}
Image* Icon(Element& parent, const char* name, Vec2 pos) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.62f, 0.5f}, {0.62f, 0.5f}).setAnchoredPosition(pos).setSizeDelta({26, 26});
  Image* i = e->add<Image>();
  i->preserveAspect = true;
  return i;
}
}  // namespace

ButtonPurchaseHandler* BuildPurchaseButton(Element& parent) {
  Element* e = parent.AddChild("ButtonPurchase");
  e->stretch();
  e->add<Image>()->setSprite("button_gold");
  e->add<ButtonTint>();
  e->add<Button>();
  auto* h = e->add<ButtonPurchaseHandler>();

  Element* buy = e->AddChild("panelPurchaseItem");
  buy->stretch();
  h->panelPurchaseItem = buy;
  h->textBuyItemWithCurrency = Label(*buy, "textBuyItemWithCurrency", {0, 0.5f}, {0.62f, 1}, 18);
  h->imageCurrency1 = Icon(*buy, "imageCurrency1", {-2, 0});
  h->textCurrencyAmount1 = Label(*buy, "textCurrencyAmount1", {0.62f, 0}, {1, 1}, 20);

  Element* shop = e->AddChild("panelBuyCurrency");
  shop->stretch();
  h->panelBuyCurrency = shop;
  h->textInfoInefficientCurrency = Label(*shop, "textInfoInefficientCurrency", {0, 0.5f}, {0.62f, 1}, 15);
  h->textBuyCurrency = Label(*shop, "textBuyCurrency", {0, 0}, {0.62f, 0.5f}, 15);
  h->textBuyCurrency->text.assign(1, '+');  // (a literal trips g++ 12's -Wrestrict)
  h->imageCurrency2 = Icon(*shop, "imageCurrency2", {-2, 0});
  h->textCurrencyAmount2 = Label(*shop, "textCurrencyAmount2", {0.62f, 0}, {1, 1}, 20);
  shop->SetActive(false);
  return h;
}

}  // namespace lv
