// The reconnection back-off, shared by the desktop client and the browser's.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/socketio/SocketIOClient.h"

namespace lv {

std::chrono::milliseconds SocketIOReconnectDelay(int attempt, const SocketIOOptions& options,
                                                 double random01) {
  double ms = static_cast<double>(options.reconnectionDelay.count()) * std::pow(2.0, std::min(attempt, 60));
  if (options.randomizationFactor > 0) {
    double deviation = std::floor(random01 * options.randomizationFactor * ms);
    ms = (static_cast<int64_t>(std::floor(random01 * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
  }
  ms = std::min(ms, static_cast<double>(options.reconnectionDelayMax.count()));
  return std::chrono::milliseconds(static_cast<int64_t>(std::max(ms, 0.0)));
}

}  // namespace lv
