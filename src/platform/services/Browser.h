// Opening web addresses in the system browser: the command in LETTROVEX_BROWSER ("none": never),
// xdg-open by default. The address is handed over as one argument, never through a shell.
#pragma once

#include <string>

namespace lv::browser {

// Starts `command url`; false when it could not be started.
bool Open(const std::string& command, const std::string& url);

// Opens an http or https address with the configured command. False for other schemes, in
// headless runs, with LETTROVEX_BROWSER=none, or when the command cannot be started.
bool OpenWebAddress(const std::string& url);

// True for an address of the form http://... or https://...
bool IsWebAddress(const std::string& url);

}  // namespace lv::browser
