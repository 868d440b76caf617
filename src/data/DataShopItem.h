// An item of the shop (a gold pack bought with gems); filled by the shop.
#pragma once

#include <cstdint>
#include <string>

namespace lv {

class DataShopItem {
 public:
  enum class PaidBy { Gold = 0, Gem = 1 };
  enum class Type { Gold = 0, Gem = 1 };

  PaidBy paidBy = PaidBy::Gold;
  Type type = Type::Gold;
  std::string name;
  std::string description;
  int32_t amount = 0;  // how much the item gives
  std::string price;   // as displayed
  std::string productKey;
  std::string storeKey;  // the key used when buying
  int32_t gem = 0;       // a gold pack's price in gems (what `price` shows)

  DataShopItem() = default;
  // A gold pack of the game parameters: `gold` for `gem` gems, worded in the current language.
  static DataShopItem GoldPack(const std::string& key, int32_t gold, int32_t gem);
  // Writes a gold pack's name, description and price in the current language (again after a
  // language switch).
  void WordAsGoldPack();
};

}  // namespace lv
