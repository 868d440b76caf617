// The text table: a Turkish and an English text per key. Each lookup uses
// GlobalData::currentLanguage at the moment of the call, so a language switch shows at the
// next read without rebuilding anything. "%V0%", "VALUE", "VALUE_1", "VALUE_2" inside a text
// are placeholders the callers replace.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lv {

class Localization {
 public:
  // key -> (language code -> text)
  static inline std::map<std::string, std::map<std::string, std::string>> textList{};

  // Loads the table from the shipped resource "texts.json" (in the resources folder).
  // An entry written twice keeps the later texts. Returns false (and logs) when the file
  // cannot be read; the table then stays as it was.
  static bool Init();
  // Loads the table from a given file (tests, other resource folders).
  static bool InitFromFile(const std::string& path);

  // The text of `key` in the current language. A key or language missing from the table is
  // a programming error: throws std::out_of_range naming the key.
  static const std::string& Text(const std::string& key);

  // Whether `path` holds a whole table: JSON, an object, a "tr" and an "en" text for every key
  // the client uses. False with what is wrong in *why ("is not valid JSON: ...", "has no en text
  // for LETTROVEX"), so that start-up can stop on a damaged file as it does on a missing one.
  static bool CheckFile(const std::string& path, std::string* why);

  // Every key the client uses, in table order.
  static const std::vector<std::string>& Keys();

#define LV_TEXT_KEY(name) \
  static const std::string& name() { return Text(#name); }
#define LV_TEXT_KEY_NO_ACCESSOR(name)
#include "core/LocalizationKeys.inc"
#undef LV_TEXT_KEY
#undef LV_TEXT_KEY_NO_ACCESSOR
};

}  // namespace lv
