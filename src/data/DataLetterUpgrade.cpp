#include "data/DataLetterUpgrade.h"

namespace lv {

namespace {
std::optional<int32_t> FromTable(const std::array<int32_t, 5>& table, int32_t level) {
  if (level < 1 || level > static_cast<int32_t>(table.size())) return std::nullopt;
  return table[static_cast<size_t>(level - 1)];
}
}  // namespace

std::optional<int32_t> DataLetterUpgrade::MaxCards(int32_t level) { return FromTable(maxCardsTable, level); }

std::optional<int32_t> DataLetterUpgrade::LevelUpCost(int32_t level) {
  return FromTable(levelUpCostTable, level);
}

}  // namespace lv
