// The one way the screens open another player's profile (a row's photo or name, the chat's
// header, the request popup's photo): the profile popup installs its opener here once it
// exists; until then a tap is logged and does nothing.
#pragma once

#include <functional>
#include <string>

namespace lv::profile {

using Opener = std::function<void(const std::string& pid)>;

void SetOpener(Opener opener);
void ShowOpponentProfile(const std::string& pid);

}  // namespace lv::profile
