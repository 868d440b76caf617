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

  DataShopItem() = default;
};

}  // namespace lv
