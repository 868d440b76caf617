#include "core/Constants.h"

#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"

namespace lv {
namespace {

bool Usable(JsonStatus s) { return s == JsonStatus::Ok || s == JsonStatus::Converted; }

// Reads obj[key] with the client's number rules (20.9 -> 20, saturating); false when it is
// missing or not a number, leaving `out` untouched.
bool ReadInt(const Json* obj, const char* key, int32_t& out) {
  if (obj == nullptr) return false;
  JsonStatus status;
  const int32_t v = json::GetInt(*obj, key, 0, &status);
  if (!Usable(status)) return false;
  out = v;
  return true;
}

const Json* Member(const Json* obj, const char* key) {
  return obj == nullptr ? nullptr : json::Find(*obj, key);
}

}  // namespace

void Constants::Initialize(const Json& reply) {
  const Json* data = Member(&reply, "data");
  const Json* action = Member(Member(data, "store"), "action");
  bool ok = ReadInt(Member(action, "FR_REQ"), "price", FR_REQ) &&
            ReadInt(Member(action, "DUEL_REQ"), "price", DUEL_REQ) &&
            ReadInt(Member(action, "BE_HOT"), "price", BE_HOT) &&
            ReadInt(Member(action, "CH_LTR"), "price", CH_LTR) &&
            ReadInt(Member(action, "CH_LTR"), "bid", CH_LTR_INC);
  if (!ok) {
    log::Warn("[Constants] game parameters incomplete (store); later values kept");
    return;
  }

  if (const Json* letters = Member(data, "letters"); letters != nullptr && letters->is_object()) {
    for (auto lang = letters->begin(); lang != letters->end(); ++lang) {
      if (!lang.value().is_object()) continue;
      LetterTable table;
      for (auto letter = lang.value().begin(); letter != lang.value().end(); ++letter) {
        JsonStatus status;
        const int32_t points = json::ToInt(&letter.value(), 0, &status);
        if (Usable(status)) table[letter.key()] = points;
      }
      letterPoints[lang.key()] = std::move(table);
    }
  }

  if (!ReadInt(data, "biolength", biolenght)) {
    log::Warn("[Constants] game parameters incomplete (biolength)");
    return;
  }
  JsonStatus status = JsonStatus::Missing;
  const float fill = data == nullptr ? 0.0f : json::GetFloat(*data, "fillratio", 0.0f, &status);
  if (!Usable(status)) {
    log::Warn("[Constants] game parameters incomplete (fillratio)");
    return;
  }
  fillratio = fill;
  ok = ReadInt(data, "energymax", ENERGY_MAX) && ReadInt(data, "energycharge", ENERGY_CHARGE_TIME) &&
       ReadInt(data, "gemtofillenergy", ENERGY_FILL_GEM_AMOUNT);
  if (!ok) log::Warn("[Constants] game parameters incomplete (energy)");
}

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
