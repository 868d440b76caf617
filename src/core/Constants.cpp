#include "core/Constants.h"

#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

namespace lv {
namespace {

// JSON numbers become 32-bit integers by truncation toward zero (20.9 -> 20), clamped to
// the 32-bit range so that an absurd value cannot overflow.
template <typename Json>
std::optional<int32_t> ToInt32(const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto u = value.template get<uint64_t>();
      return u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                 ? std::numeric_limits<int32_t>::max()
                 : static_cast<int32_t>(u);
    }
    const auto i = value.template get<int64_t>();
    if (i > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (i < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(i);
  }
  if (value.is_number_float()) {
    const double d = std::trunc(value.template get<double>());
    if (std::isnan(d)) return std::nullopt;
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
  }
  return std::nullopt;
}

template <typename Json>
const Json* Member(const Json* obj, const char* key) {
  if (obj == nullptr || !obj->is_object()) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &*it;
}

template <typename Json>
bool ReadInt(const Json* obj, const char* key, int32_t& out) {
  const Json* v = Member(obj, key);
  if (v == nullptr) return false;
  auto n = ToInt32(*v);
  if (!n) return false;
  out = *n;
  return true;
}

template <typename Json>
void Apply(const Json& reply) {
  const Json* data = Member(&reply, "data");
  const Json* action = Member(Member(data, "store"), "action");
  bool ok = ReadInt(Member(action, "FR_REQ"), "price", Constants::FR_REQ) &&
            ReadInt(Member(action, "DUEL_REQ"), "price", Constants::DUEL_REQ) &&
            ReadInt(Member(action, "BE_HOT"), "price", Constants::BE_HOT) &&
            ReadInt(Member(action, "CH_LTR"), "price", Constants::CH_LTR) &&
            ReadInt(Member(action, "CH_LTR"), "bid", Constants::CH_LTR_INC);
  if (!ok) {
    spdlog::warn("[Constants] game parameters incomplete (store); later values kept");
    return;
  }

  if (const Json* letters = Member(data, "letters"); letters != nullptr && letters->is_object()) {
    for (auto lang = letters->begin(); lang != letters->end(); ++lang) {
      if (!lang.value().is_object()) continue;
      Constants::LetterTable table;
      for (auto letter = lang.value().begin(); letter != lang.value().end(); ++letter) {
        if (auto n = ToInt32(letter.value())) table[letter.key()] = *n;
      }
      Constants::letterPoints[lang.key()] = std::move(table);
    }
  }

  if (!ReadInt(data, "biolength", Constants::biolenght)) {
    spdlog::warn("[Constants] game parameters incomplete (biolength)");
    return;
  }
  const Json* fill = Member(data, "fillratio");
  if (fill == nullptr || !fill->is_number()) {
    spdlog::warn("[Constants] game parameters incomplete (fillratio)");
    return;
  }
  Constants::fillratio = fill->template get<float>();
  ok = ReadInt(data, "energymax", Constants::ENERGY_MAX) &&
       ReadInt(data, "energycharge", Constants::ENERGY_CHARGE_TIME) &&
       ReadInt(data, "gemtofillenergy", Constants::ENERGY_FILL_GEM_AMOUNT);
  if (!ok) spdlog::warn("[Constants] game parameters incomplete (energy)");
}

}  // namespace

void Constants::Initialize(const nlohmann::ordered_json& data) { Apply(data); }
void Constants::Initialize(const nlohmann::json& data) { Apply(data); }

std::optional<int32_t> Constants::LetterPoint(const std::string& language, const std::string& letter) {
  auto lang = letterPoints.find(language);
  if (lang == letterPoints.end()) return std::nullopt;
  auto it = lang->second.find(letter);
  if (it == lang->second.end()) return std::nullopt;
  return it->second;
}

void Constants::ResetToDefaults() {
  FR_REQ = 20;
  DUEL_REQ = 150;
  BE_HOT = 100;
  CH_LTR = 20;
  CH_LTR_INC = 10;
  MAX_NUMBER_OF_PROFILE_PHOTOS = 10;
  letterPoints.clear();
  biolenght = 140;
  fillratio = 0.4f;
  ENERGY_MAX = 0;
  ENERGY_CHARGE_TIME = 0;
  ENERGY_FILL_GEM_AMOUNT = 0;
}

}  // namespace lv
