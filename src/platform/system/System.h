// What the operating system says about itself, asked through SDL so that each platform answers
// in its own way (the locale list, the program's folder, the per-user folder, the opener of
// links). None of these needs SDL_Init or a display: they are called before the engine starts
// and in headless runs. Every function may be called from any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lv::os {

// The languages of the user's preferred locales, most preferred first, as the system names them
// ("tr", "en"); empty when the system says nothing (on Unix SDL reads LANGUAGE and LANG).
std::vector<std::string> PreferredLanguages();

// The folder of the running program, without a trailing separator; empty when unknown.
std::filesystem::path ProgramFolder();

// The per-user folder for this application's files, created if need be; empty when the system
// has none. Not used on Linux, whose folders follow the XDG rules (platform/services/Folders.h).
std::filesystem::path UserFolder(const std::string& organisation, const std::string& application);

// Hands `url` to the system's opener of links (a browser for http and https) as one value,
// never through a shell. False, with the reason in `error`, when nothing could be started; true
// says only that something was started.
bool OpenUrl(const std::string& url, std::string* error = nullptr);

}  // namespace lv::os
