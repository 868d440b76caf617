/*
 * Brings the platform services up in dependency order and stops the shared ones at the end. The
 * settings come first because the log and the folders are built from them, and the log comes next
 * so that later steps can report. The folders must exist before the credential store, the
 * preferences and the device identity are opened from them.
 */
#include "platform/services/Services.h"

#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/services/CredentialStore.h"
#include "platform/services/Device.h"
#include "platform/services/Folders.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"

namespace lv {

bool InitServices(const Settings& settings, const std::vector<std::string>& problems,
                  const ServicesOptions& options) {
  SetCurrentSettings(settings);
  log::Init(log::LogOptions{settings.log, settings.logFile, settings.logLevel});
  for (const auto& p : problems) log::Warn("[Settings] {}", p);
  SetEngineLogSink([](const std::string& message) { log::Warn("[Engine] {}", message); });

  const Folders folders = ResolveFolders(settings);
  std::string error;
  if (!CreateFolders(folders, &error)) {
    // Printed directly as well, because the log is off by default.
    std::fprintf(stderr, "lettrovex: %s\n", error.c_str());
    log::Error("[Services] {}", error);
    return false;
  }
  SetAppFolders(folders);
  log::Info("[Services] config {} data {} cache {} resources {}", folders.config.string(),
            folders.data.string(), folders.cache.string(), folders.resources.string());

  SetCredentials(OpenCredentialStore(folders.data, options.trySecretService));
  // Needs the credential store in place, since loading may move a token into it.
  Prefs().Open(folders.config / "preferences.json", &Credentials());
  SetDevice(ReadDeviceInfo(folders.data));
  if (options.poster) SetHttpPoster(options.poster);
  return true;
}

void ShutdownServices() {
  // Stopped before the flush, so lines logged while stopping are flushed too.
  ShutdownSharedHttp();
  log::Flush();
}

}  // namespace lv
