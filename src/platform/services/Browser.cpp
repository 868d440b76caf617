#include "platform/services/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

extern char** environ;

namespace lv::browser {

bool Open(const std::string& command, const std::string& url) {
  if (command.empty()) return false;
  pid_t pid = 0;
  std::vector<char*> argv = {const_cast<char*>(command.c_str()), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // xdg-open hands over to the browser and ends soon; reaped so that no zombie stays.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  return (starts("http://") && url.size() > 7) || (starts("https://") && url.size() > 8);
}

bool OpenWebAddress(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  std::string command = "xdg-open";
  if (const char* b = std::getenv("LETTROVEX_BROWSER"); b && *b) command = b;
  if (command == "none" || CurrentSettings().headless) {
    log::Info("[Browser] not opened (no browser in this run): {}", url);
    return false;
  }
  const bool ok = Open(command, url);
  if (!ok) log::Warn("[Browser] cannot start \"{}\"", command);
  return ok;
}

}  // namespace lv::browser
