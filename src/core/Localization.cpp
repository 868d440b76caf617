#include "core/Localization.h"

#include <fstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/GlobalData.h"

namespace lv {

const std::vector<std::string>& Localization::Keys() {
  static const std::vector<std::string> keys = {
#define LV_TEXT_KEY(name) #name,
#define LV_TEXT_KEY_NO_ACCESSOR(name) #name,
#include "core/LocalizationKeys.inc"
#undef LV_TEXT_KEY
#undef LV_TEXT_KEY_NO_ACCESSOR
  };
  return keys;
}

bool Localization::Init() {
  return InitFromFile(std::string(LETTROVEX_DEFAULT_RESOURCE_DIR) + "/texts.json");
}

bool Localization::InitFromFile(const std::string& path) {
  spdlog::info("--- LOCALIZATION INIT");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    spdlog::error("[Localization] cannot read {}", path);
    return false;
  }
  nlohmann::ordered_json table = nlohmann::ordered_json::parse(in, nullptr, false);
  if (!table.is_object()) {
    spdlog::error("[Localization] {} is not a JSON object", path);
    return false;
  }
  for (auto entry = table.begin(); entry != table.end(); ++entry) {
    if (!entry.value().is_object()) continue;
    auto& texts = textList[entry.key()];
    texts.clear();
    for (auto lang = entry.value().begin(); lang != entry.value().end(); ++lang) {
      if (lang.value().is_string()) texts[lang.key()] = lang.value().get<std::string>();
    }
  }
  return true;
}

const std::string& Localization::Text(const std::string& key) {
  auto entry = textList.find(key);
  if (entry == textList.end()) throw std::out_of_range("no text for key " + key);
  auto text = entry->second.find(GlobalData::currentLanguage);
  if (text == entry->second.end()) {
    throw std::out_of_range("no " + GlobalData::currentLanguage + " text for key " + key);
  }
  return text->second;
}

}  // namespace lv
