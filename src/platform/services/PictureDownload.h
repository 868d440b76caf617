// The limits every picture download keeps, on the desktop and in the page alike.
#pragma once

#include <cstddef>

#include "platform/services/Http.h"
#include "platform/services/Settings.h"

namespace lv {

// A picture's body past this is cut off; a cache file past it is not read.
inline constexpr size_t kMaxPictureBytes = 8u << 20;

// A silent server counts as failed after the picture time-out, the whole download after eight of
// them, and the body is limited to kMaxPictureBytes.
inline HttpOptions PictureDownloadOptions() {
  const double wait = CurrentSettings().pictureTimeout;
  HttpOptions o;
  o.connectTimeoutSeconds = wait;
  o.stallSeconds = wait;
  o.timeoutSeconds = wait * 8;
  o.maxBodyBytes = kMaxPictureBytes;
  return o;
}

}  // namespace lv
