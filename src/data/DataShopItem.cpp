#include "data/DataShopItem.h"

#include "core/Localization.h"

namespace lv {

namespace {

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

}  // namespace

DataShopItem DataShopItem::GoldPack(const std::string& key, int32_t gold, int32_t gem) {
  DataShopItem item;
  item.storeKey = key;
  item.productKey = key;
  item.amount = gold;
  item.gem = gem;
  item.WordAsGoldPack();
  return item;
}

void DataShopItem::WordAsGoldPack() {
  price = std::to_string(gem) + " " + Localization::CRYSTAL_SHOP_NAME();
  name = std::to_string(amount) + " " + Localization::GOLD_SHOP_TITLE();
  description = ReplaceAll(Localization::GOLD_SHOP_DESCRIPTION(), "VALUE", std::to_string(amount));
}

}  // namespace lv
