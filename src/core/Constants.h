// Prices, energy rules, letter values and limits decided by the game server ("GG_PR").
// They start with built-in defaults so the client works before the parameters arrive.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/services/JsonUtil.h"

namespace lv {

class Constants {
 public:
  // Letter value tables: language code -> (one-letter text as shown on tiles -> points).
  using LetterTable = std::map<std::string, int32_t>;

  static inline int32_t FR_REQ = 20;
  static inline int32_t DUEL_REQ = 150;
  static inline int32_t BE_HOT = 100;
  static inline int32_t CH_LTR = 20;
  static inline int32_t CH_LTR_INC = 10;
  static inline int32_t MAX_NUMBER_OF_PROFILE_PHOTOS = 10;
  static inline std::map<std::string, LetterTable> letterPoints{};
  static inline int32_t biolenght = 140;  // wire key "biolength"
  static inline float fillratio = 0.4f;
  static inline int32_t ENERGY_MAX = 0;
  static inline int32_t ENERGY_CHARGE_TIME = 0;
  static inline int32_t ENERGY_FILL_GEM_AMOUNT = 0;

  // Applies a whole "GG_PR" reply (the reply object with "data"). The values arrive in a
  // fixed order; a missing or non-numeric one (numeric text counts as a number) stops the update there,
  // keeping what was applied before it. Never throws.
  static void Initialize(const Json& data);

  // The value of `letter` in the table of `language`, or none when it has no value there.
  static std::optional<int32_t> LetterPoint(const std::string& language, const std::string& letter);

  // Back to the built-in defaults (used by tests; the client never resets them).
  static void ResetToDefaults();
};

}  // namespace lv
