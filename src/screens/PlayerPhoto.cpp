/*
 * Fills a photo image through the installed loader, or with an avatar sprite picked by player id
 * while none is installed.
 */
#include "screens/PlayerPhoto.h"

#include <utility>

#include "platform/ui/Image.h"

namespace lv::photo {
namespace {
Loader& Installed() {
  static Loader loader;
  return loader;
}
}  // namespace

void SetLoader(Loader loader) { Installed() = std::move(loader); }

void LoadSmall(Image* target, const std::string& fbid, const std::string& pid) {
  if (target == nullptr) return;
  if (Installed()) return Installed()(target, fbid, pid);
  target->setSprite(AvatarFor(pid));
}

std::string AvatarFor(const std::string& pid) {
  // The remainder is 0 to 9, giving avatar_0 to avatar_9.
  return "avatar_" + std::to_string(std::hash<std::string>{}(pid) % 10);
}

}  // namespace lv::photo
