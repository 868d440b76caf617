#include "platform/services/Device.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/Version.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/system/System.h"

namespace lv {
namespace fs = std::filesystem;

namespace {
bool LooksLikeId(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

DeviceInfo& Current() {
  static DeviceInfo info{crypto::RandomHex(16), ApplicationVersion(), SystemLanguage()};
  return info;
}
}  // namespace

std::string LoadOrCreateDeviceIdentifier(const fs::path& dataDir) {
  const fs::path file = dataDir / "device-id";
  if (auto text = files::ReadFile(file)) {
    std::string id = *text;
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    if (LooksLikeId(id)) return id;
    log::Warn("[Device] {} is damaged; making a new identifier", file.string());
  }
  const std::string id = crypto::RandomHex(16);
  std::string error;
  if (!files::WriteFileAtomically(file, id + "\n", 0600, &error))
    log::Warn("[Device] cannot store the device identifier: {}", error);
  return id;
}

namespace {
// The language part of a locale name ("tr_TR.UTF-8" -> "tr", "TR" -> "tr"); empty for the
// neutral locales ("C", "POSIX") and for names that start with no language code.
std::string LanguageOf(const std::string& locale) {
  if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
  std::string lang;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return lang.size() >= 2 && lang.size() <= 3 ? lang : std::string();
}

std::optional<std::string> Variable(const EnvironmentLookup& env, const char* name) {
  auto v = env ? env(name) : std::nullopt;
  if (!v || v->empty()) return std::nullopt;
  return v;
}
}  // namespace

std::string SystemLanguage(const std::vector<std::string>& preferredLanguages, const EnvironmentLookup& env) {
  // LC_ALL and LC_MESSAGES override the rest of the locale (SDL's Unix answer reads only
  // LANGUAGE and LANG); a neutral one ("C") means English, as it does for every program.
  for (const char* var : {"LC_ALL", "LC_MESSAGES"}) {
    if (auto v = Variable(env, var)) {
      const std::string lang = LanguageOf(*v);
      return lang.empty() ? "en" : lang;
    }
  }
  for (const std::string& l : preferredLanguages) {
    if (std::string lang = LanguageOf(l); !lang.empty()) return lang;
  }
  if (auto v = Variable(env, "LANG")) {
    const std::string lang = LanguageOf(*v);
    return lang.empty() ? "en" : lang;
  }
  return "en";
}

std::string SystemLanguage() { return SystemLanguage(os::PreferredLanguages(), ProcessEnvironment()); }

DeviceInfo ReadDeviceInfo(const fs::path& dataDir) {
  return DeviceInfo{LoadOrCreateDeviceIdentifier(dataDir), ApplicationVersion(), SystemLanguage()};
}

const DeviceInfo& Device() { return Current(); }

void SetDevice(const DeviceInfo& info) { Current() = info; }

}  // namespace lv
