// The engine's own diagnostics (misuse, refused operations). Off unless a sink is set; the
// logging service of the client installs one.
#pragma once

#include <functional>
#include <string>

namespace lv {

void EngineLog(const std::string& message);
void SetEngineLogSink(std::function<void(const std::string&)> sink);

}  // namespace lv
