#include "screens/OpponentProfileLink.h"

#include <utility>

#include "platform/services/Log.h"

namespace lv::profile {
namespace {
Opener& Installed() {
  static Opener opener;
  return opener;
}
}  // namespace

void SetOpener(Opener opener) { Installed() = std::move(opener); }

void ShowOpponentProfile(const std::string& pid) {
  if (pid.empty()) return;
  if (Installed()) return Installed()(pid);
  log::Line("[profile] no opponent profile in this client yet for " + pid);
}

}  // namespace lv::profile
