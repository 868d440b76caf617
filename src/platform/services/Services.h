// Start-up of the platform services, in the order they depend on each other.
//
//   CLI::App app{"Lettrovex"};
//   lv::SettingsCommandLine cl;
//   lv::RegisterSettingsOptions(app, cl);
//   CLI11_PARSE(app, argc, argv);
//   lv::CollectSettingsOptions(app, cl);
//   std::vector<std::string> problems;
//   lv::Settings settings = lv::LoadSettings(cl, lv::ProcessEnvironment(), &problems);
//   if (!lv::InitServices(settings, problems)) return 1;
#pragma once

#include <string>
#include <vector>

#include "platform/services/Http.h"
#include "platform/services/Settings.h"

namespace lv {

struct ServicesOptions {
  bool trySecretService = true;  // tests turn it off to stay away from the user's keyring
  MainThreadPoster poster;       // where download results go; empty: the engine's RunOnMainThread
};

// Sets the current settings, starts the log (and logs the `problems` of the settings; the
// engine's diagnostics go to it as "[Engine] ..." lines), resolves
// and creates the folders, opens the credential store, loads the preferences and the device
// identity. False (with a line on standard error) only when the folders cannot be created.
bool InitServices(const Settings& settings, const std::vector<std::string>& problems = {},
                  const ServicesOptions& options = {});

// Before the process ends: cancels pending downloads and flushes the log. Preferences are not
// saved here; callers save after each change.
void ShutdownServices();

}  // namespace lv
