// Opening web addresses in the system browser: the command in LETTROVEX_BROWSER ("none": never),
// else the system's own opener of links (platform/system: xdg-open on Linux, the default browser
// elsewhere). The address is handed over as one argument, never through a shell.
#pragma once

#include <string>

namespace lv::browser {

// Starts `command url`, or hands `url` to the system's opener when `command` is empty; false
// (and the reason in `error`) when nothing could be started.
bool Open(const std::string& command, const std::string& url, std::string* error = nullptr);

// Opens an http or https address with the configured command. False for other schemes, in
// headless runs, with LETTROVEX_BROWSER=none, or when the command cannot be started.
bool OpenWebAddress(const std::string& url);

// True for an address of the form http://... or https://...
bool IsWebAddress(const std::string& url);

}  // namespace lv::browser
