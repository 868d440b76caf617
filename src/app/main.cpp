// Entry point of the Lettrovex client: reads the command line, picks a backend, opens the
// start scene and runs the frame loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/StartScene.h"
#include "app/art/Presentation.h"
#include "app/automation/Automation.h"
#include "app/scenes/LoginScene.h"
#include "core/Localization.h"
#include "net/SocketController.h"
#include "platform/Version.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Fonts.h"
#include "platform/render/SdlBackends.h"
#include "platform/sdk/Advertising.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/services/Folders.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace {

// The exit code of a command line that cannot be used (as the shells' own).
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Lettrovex word game client"};
  app.set_version_flag("--version", std::string("lettrovex ") + lv::ApplicationVersion());
  lv::SettingsCommandLine cl;
  lv::RegisterSettingsOptions(app, cl);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version answer with 0; a command line that cannot be used is a usage error.
    const int code = app.exit(e);
    return code == 0 ? 0 : kUsageError;
  }
  lv::CollectSettingsOptions(app, cl);
  std::vector<std::string> problems;
  const lv::Settings settings = lv::LoadSettings(cl, lv::ProcessEnvironment(), &problems);
  if (!lv::InitServices(settings, problems)) return 1;
    // A client without its texts, word lists or fonts would run with blank screens: it stops here.
#ifdef __EMSCRIPTEN__
  // The page fetches its word lists when they are first asked for (ResourceAvailable).
  std::vector<std::string> resources = {"texts.json"};
#else
  std::vector<std::string> resources = {"texts.json", "words_en_lte12", "words_tr_lte12"};
#endif
  for (const char* face : lv::Fonts::kFiles) resources.push_back(std::string("fonts/") + face);
  if (std::string why; !lv::CheckResources(lv::AppFolders().resources, resources, &why)) {
    std::fprintf(stderr, "lettrovex: %s\n", why.c_str());
    lv::ShutdownServices();
    return 1;
  }
  // A damaged text table (cut short, overwritten) stops the client the same way, before any
  // screen asks it for a text.
  const std::string texts = (lv::AppFolders().resources / "texts.json").string();
  if (std::string why; !lv::Localization::CheckFile(texts, &why)) {
    std::fprintf(stderr, "lettrovex: the resource %s %s\n", texts.c_str(), why.c_str());
    lv::ShutdownServices();
    return 1;
  }
  std::string backendName = settings.backend;
  bool headless = settings.headless;

  lv::app::RegisterPresentationBackends();
  // --window-size (or LETTROVEX_WINDOW_SIZE, read with the other settings) sizes the window.
  if (int w = 0, h = 0; lv::ParseWindowSize(settings.windowSize, &w, &h)) lv::SetRequestedWindowSize(w, h);
  if (backendName.empty()) backendName = headless ? "offscreen" : "sdl";
  // SDL says whether windows can be shown here (no display, or a system without one).
  if (std::string driver; !headless && backendName == "sdl" && !lv::WindowsAvailable(&driver)) {
    std::fprintf(stderr, "lettrovex: no display found (%s), running headless\n", driver.c_str());
    headless = true;
    backendName = "offscreen";
    // The social-network layer reads this: without a window there is no browser to open.
    lv::Settings adjusted = lv::CurrentSettings();
    adjusted.headless = true;
    lv::SetCurrentSettings(adjusted);
  }
  auto backend = lv::CreateBackend(backendName);
  if (!backend) {
    std::fprintf(stderr, "lettrovex: backend \"%s\" is not available in this build, using \"null\"\n",
                 backendName.c_str());
    backend = lv::CreateBackend("null");
  }
  std::fprintf(stderr, "lettrovex %s (%s backend%s)\n", lv::ApplicationVersion(), backend->name().c_str(),
               headless ? ", headless" : "");

  lv::EngineOptions options;
  options.backend = std::move(backend);
  lv::Engine engine(std::move(options));
  std::string error;
  if (!engine.start(&error)) {
    std::fprintf(stderr, "lettrovex: %s\n", error.c_str());
    return 1;
  }
  lv::app::StartPresentation(engine, headless);
  const bool automated = settings.automation || !settings.script.empty();
  if (automated) {
    std::shared_ptr<lv::automation::Channel> channel;
    if (settings.automation) {
#ifdef __EMSCRIPTEN__
      channel = lv::automation::PageChannel();
#else
      channel = lv::automation::StdioChannel();
#endif
    } else {
      channel = lv::automation::ScriptChannel(settings.script, &error);
      if (!channel) {
        std::fprintf(stderr, "lettrovex: %s\n", error.c_str());
        lv::app::StopPresentation();
        lv::ShutdownServices();
        return 1;
      }
    }
    lv::automation::Start(engine, channel);
    // Frames run and frames drawn so far: how much the on-demand loop does (measuring scripts).
    lv::automation::RegisterState("frames", [&engine] {
      return lv::automation::Json{{"run", lv::Time::frameCount()}, {"drawn", engine.backend().framesDrawn()}};
    });
  }
  lv::app::RegisterClientScenes();
  lv::RegisterStartScene([](lv::Element& root) { lv::app::PopulateStartScene(root); });
  lv::SceneManager::LoadScene(lv::kStartSceneName);
  const int code = engine.run();
  // The connection's I/O thread stops here, while everything it reports to still exists.
  lv::SocketController::SetSharedConnection(nullptr);
  lv::FacebookSdk::Shutdown();
  lv::Advertisement::Shutdown();
  lv::PushNotifications::Shutdown();
  lv::app::StopPresentation();
  lv::ShutdownServices();
  return code;
}
