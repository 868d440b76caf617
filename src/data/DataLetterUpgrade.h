// The upgrade state of one letter, and the fixed tables of cards needed and level-up prices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lv {

class DataLetterUpgrade {
 public:
  std::string letter;
  int32_t level = 0;
  int32_t cards = 0;  // collected toward the next level

  // Indexed by level - 1, for levels 1 to 5.
  static constexpr std::array<int32_t, 5> maxCardsTable = {10, 20, 30, 40, 50};
  static constexpr std::array<int32_t, 5> levelUpCostTable = {100, 200, 300, 400, 500};

  // Cards needed at a level, and the price of raising it; no value outside levels 1 to 5.
  static std::optional<int32_t> MaxCards(int32_t level);
  static std::optional<int32_t> LevelUpCost(int32_t level);

  DataLetterUpgrade() = default;
  DataLetterUpgrade(std::string letter_, int32_t level_, int32_t cards_)
      : letter(std::move(letter_)), level(level_), cards(cards_) {}
};

}  // namespace lv
