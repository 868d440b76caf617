// The profiles wired into the client: the server's push for a social update runs the import,
// and the automation door can read the player's social content.
#pragma once

namespace lv::app {

void WireProfiles();

}  // namespace lv::app
