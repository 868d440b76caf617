// What the client reports about the device: a stable identifier, the version, the language.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Settings.h"

namespace lv {

struct DeviceInfo {
  std::string deviceIdentifier;  // 32 lower-case hex digits, stable per installation
  std::string appVersion;        // the build's version ("0.1.0")
  std::string systemLanguage;    // ISO 639 code, lower case ("tr", "en"); "en" when unknown
};

// The installation's identifier from "<dataDir>/device-id"; a new random one is made and
// stored when the file is missing or damaged. When it cannot be stored, the new identifier
// is still returned (and will differ next run); the reason goes to the log.
std::string LoadOrCreateDeviceIdentifier(const std::filesystem::path& dataDir);

// The language of the user's locale ("tr_TR.UTF-8" -> "tr"): LC_ALL, else LC_MESSAGES, else the
// first usable entry of the system's preferred languages (`preferredLanguages`, most preferred
// first), else LANG. The neutral locales ("C", "POSIX") and no answer at all give "en".
std::string SystemLanguage(const std::vector<std::string>& preferredLanguages, const EnvironmentLookup& env);
// The same from the system's own list (platform/system) and this process's environment.
std::string SystemLanguage();

DeviceInfo ReadDeviceInfo(const std::filesystem::path& dataDir);

// The process-wide values (set by InitServices; until then a random id that is not stored).
const DeviceInfo& Device();
void SetDevice(const DeviceInfo& info);

}  // namespace lv
