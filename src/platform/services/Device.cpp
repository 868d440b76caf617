#include "platform/services/Device.h"

#include <algorithm>
#include <cctype>

#include "platform/Version.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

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

std::string SystemLanguage(const EnvironmentLookup& env) {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto v = env ? env(var) : std::nullopt;
    if (!v || v->empty()) continue;
    const std::string& s = *v;
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
    std::string lang;
    for (char c : s) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lang.size() >= 2 && lang.size() <= 3) return lang;
    return "en";
  }
  return "en";
}

DeviceInfo ReadDeviceInfo(const fs::path& dataDir, const EnvironmentLookup& env) {
  return DeviceInfo{LoadOrCreateDeviceIdentifier(dataDir), ApplicationVersion(), SystemLanguage(env)};
}

const DeviceInfo& Device() { return Current(); }

void SetDevice(const DeviceInfo& info) { Current() = info; }

}  // namespace lv
