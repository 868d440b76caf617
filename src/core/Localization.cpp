#include "core/Localization.h"

#include "core/GlobalData.h"
#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"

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

namespace {

bool Load(const std::optional<std::string>& text, const std::string& source) {
  log::Line("--- LOCALIZATION INIT");
  if (!text) {
    log::Error("[Localization] cannot read {}", source);
    return false;
  }
  Json table;
  std::string error;
  if (!json::Parse(*text, table, &error) || !table.is_object()) {
    log::Error("[Localization] {} is not a JSON object {}", source, error);
    return false;
  }
  for (auto entry = table.begin(); entry != table.end(); ++entry) {
    if (!entry.value().is_object()) continue;
    auto& texts = Localization::textList[entry.key()];
    texts.clear();
    for (auto lang = entry.value().begin(); lang != entry.value().end(); ++lang) {
      if (lang.value().is_string()) texts[lang.key()] = lang.value().get<std::string>();
    }
  }
  return true;
}

}  // namespace

bool Localization::Init() { return Load(ReadTextResource("texts.json"), "texts.json"); }

bool Localization::InitFromFile(const std::string& path) { return Load(files::ReadFile(path), path); }

bool Localization::CheckFile(const std::string& path, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  const std::optional<std::string> text = files::ReadFile(path);
  if (!text) return fail("cannot be read");
  Json table;
  std::string error;
  if (!json::Parse(*text, table, &error)) return fail("is not valid JSON: " + error);
  if (!table.is_object()) return fail("is not a JSON object of texts");
  for (const std::string& key : Keys()) {
    const Json* entry = json::Find(table, key);
    if (!entry || !entry->is_object()) return fail("has no texts for " + key);
    for (const char* lang : {"tr", "en"}) {
      const Json* t = json::Find(*entry, lang);
      if (!t || !t->is_string()) return fail(std::string("has no ") + lang + " text for " + key);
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
