#include "platform/services/Browser.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/system/System.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace lv::browser {

bool Open(const std::string& command, const std::string& url, std::string* error) {
  // In the browser a link opens in a new tab of the page's own browser (through SDL).
#ifdef __EMSCRIPTEN__
  (void)command;
  return os::OpenUrl(url, error);
#else
  if (command.empty()) return os::OpenUrl(url, error);
  pid_t pid = 0;
  std::vector<char*> argv = {const_cast<char*>(command.c_str()), const_cast<char*>(url.c_str()), nullptr};
  if (const int e = posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ); e != 0) {
    if (error) *error = "cannot start \"" + command + "\": " + std::strerror(e);
    return false;
  }
  // A launcher hands over to the browser and ends soon; reaped so that no zombie stays.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
#endif
}

bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  return (starts("http://") && url.size() > 7) || (starts("https://") && url.size() > 8);
}

bool OpenWebAddress(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  std::string command;
  if (const char* b = std::getenv("LETTROVEX_BROWSER"); b && *b) command = b;
  if (command == "none" || CurrentSettings().headless) {
    log::Info("[Browser] not opened (no browser in this run): {}", url);
    return false;
  }
  std::string error;
  const bool ok = Open(command, url, &error);
  if (!ok) log::Warn("[Browser] {}", error);
  return ok;
}

}  // namespace lv::browser
