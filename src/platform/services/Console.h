// The process's standard output kept for a line protocol (the automation door): once reserved,
// the protocol writes to a private copy of standard output, and standard output itself goes to
// standard error, so that no stray print of the process or a library breaks the protocol.
#pragma once

#include <string>

namespace lv::console {

// Reserves standard output for ProtocolLine (once; later calls do nothing). Call it before
// anything else may print.
void ReserveStandardOutput();

// Writes `line` and a newline, whole, to the reserved standard output (reserving it first).
// False when the reader has gone.
bool ProtocolLine(const std::string& line);

}  // namespace lv::console
