// The price button of every paid action: shows the price in gold or gems, compares it with
// the player's balance when the owning screen sets it up, and either runs the screen's action
// or sends the player to the shop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "economy/OnePress.h"
#include "platform/engine/Behaviour.h"

namespace lv {

class Element;
class Image;
class Text;

class ButtonPurchaseHandler : public Behaviour {
 public:
  enum class Currency : int32_t { Gold = 0, Gem = 1 };
  // Any value other than 0 counts as gems.
  static Currency CurrencyFrom(int32_t value) { return value == 0 ? Currency::Gold : Currency::Gem; }

  Element* panelPurchaseItem = nullptr;  // shown when the player can pay
  Element* panelBuyCurrency = nullptr;   // shown when the player cannot
  Image* imageCurrency1 = nullptr;
  Text* textCurrencyAmount1 = nullptr;
  Text* textBuyItemWithCurrency = nullptr;
  Image* imageCurrency2 = nullptr;
  Text* textCurrencyAmount2 = nullptr;
  Text* textInfoInefficientCurrency = nullptr;
  Text* textBuyCurrency = nullptr;
  std::string spriteGold = "icon_gold";
  std::string spriteGem = "icon_gem";

  std::function<void()> callback;
  int32_t amount = 0;
  Currency currency = Currency::Gold;
  bool hasCurrency = false;

  // Sets the button up against the player's current balance; run each time the owning screen
  // is shown (a balance that changes later is not looked at again).
  void init(Currency currencyType, int32_t amount, const std::string& purchaseText,
            std::function<void()> callback);
  // The button's press: the action when the player could pay, else the shop. A tap within
  // 300 ms of the one before is the same press and does nothing.
  void buyItem();
  // Runs init again with the same price, label and action: when the player comes back from the
  // shop to the screen that sent them there.
  void Refresh();

  // Where a press that the balance does not cover leads, wired by the scene: the shop, and back
  // to this button (which then calls Refresh). Unset: the scene "Shop" is loaded when there is one.
  struct Hooks {
    std::function<void(ButtonPurchaseHandler& button)> openShop;
  };
  static Hooks& hooks();

 protected:
  void Awake() override;

 private:
  std::string purchaseText_;
  OnePress press_;
};

// Builds a price button (both states) filling `parent`; the press calls buyItem.
ButtonPurchaseHandler* BuildPurchaseButton(Element& parent);

}  // namespace lv
