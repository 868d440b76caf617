// A player's small photo in an image: the one place the screens ask for it, so that the
// picture service can take over from the generated avatars by installing its loader.
#pragma once

#include <functional>
#include <string>

namespace lv {

class Image;

namespace photo {

using Loader = std::function<void(Image* target, const std::string& fbid, const std::string& pid)>;

// Installed by the code that owns the picture service; empty: generated avatars.
void SetLoader(Loader loader);
// The small photo of (fbid, pid) into `target` (nothing for a null target).
void LoadSmall(Image* target, const std::string& fbid, const std::string& pid);
// The generated avatar of a player id (one of the ten avatar sprites, always the same one).
std::string AvatarFor(const std::string& pid);

}  // namespace photo
}  // namespace lv
