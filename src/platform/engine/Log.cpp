/*
 * Hands each message, on the caller's thread, to one replaceable process-wide callback.
 */
#include "platform/engine/Log.h"

namespace lv {

namespace {
std::function<void(const std::string&)>& sink() {
  // Built on first use, so static initialisers elsewhere can already log.
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void EngineLog(const std::string& message) {
  if (auto& s = sink()) s(message);
}

void SetEngineLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace lv
