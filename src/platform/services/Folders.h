// The client's folders: config (settings.conf, preferences), persistent data (device id,
// credentials fallback, picture cache's "/imgcache"), cache, and the shipped resources.
//
// Each is taken from the settings (command line / environment / settings file) when given,
// else, on Linux and the other desktop Unix systems, from the XDG variables:
// $XDG_CONFIG_HOME/lettrovex, $XDG_DATA_HOME/lettrovex, $XDG_CACHE_HOME/lettrovex, falling back
// to ~/.config, ~/.local/share and ~/.cache. Elsewhere (Android, Apple, Windows) they lie in the
// application's own per-user folder that the system names (see UserFolderFor). The resources (texts, word
// lists, fonts) are found from the executable's own folder, so that a build and an installed copy each run
// with their own (see DefaultResourceFolder).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Settings.h"

namespace lv {

struct Folders {
  std::filesystem::path config;
  std::filesystem::path data;
  std::filesystem::path cache;
  std::filesystem::path resources;
};

enum class FolderKind { Config, Data, Cache };

// The default for one kind on this system (not created): XdgFolder on desktop Unix, else
// UserFolderFor with the system's folder for the application.
std::filesystem::path DefaultFolder(FolderKind kind, const EnvironmentLookup& env = ProcessEnvironment());
// The XDG default for one kind. Without HOME, the account's home folder; empty when there is
// none either.
std::filesystem::path XdgFolder(FolderKind kind, const EnvironmentLookup& env = ProcessEnvironment());
// One kind inside the application's per-user folder as the system names it (SDL's answer, which
// may end in a separator): the data in the folder itself, "config" and "cache" below it. Empty
// when the system names none (or no absolute one).
std::filesystem::path UserFolderFor(FolderKind kind, const std::filesystem::path& userFolder);

// Where the resources are when no setting names them: "resources" next to the executable (a
// build), else the installed folder relative to it ("../share/lettrovex"), else the folder itself
// when it holds them (a macOS bundle, whose folder the system names Contents/Resources). A folder
// holds the resources when it has "texts.json". When none does, a program inside the build folder
// it was compiled in (a test program in a sub-folder) takes that build's copy; any other (an
// installed copy missing its resources) the installed folder relative to itself, which the start
// check then names. An installed copy never reads a build's resources.
std::filesystem::path DefaultResourceFolder(const std::filesystem::path& executableFolder);
// The same with the build folder and its resources given (the one above: those it was compiled in).
std::filesystem::path DefaultResourceFolder(const std::filesystem::path& executableFolder,
                                            const std::filesystem::path& buildFolder,
                                            const std::filesystem::path& buildResources);
// The folder of the running executable as the system names it (empty when it does not say);
// Contents/Resources of a macOS bundle.
std::filesystem::path ExecutableFolder();

// The folders the settings name, or the defaults. Nothing is created.
Folders ResolveFolders(const Settings& settings, const EnvironmentLookup& env = ProcessEnvironment());

// Creates config, data and cache (0700). False (and a reason) when one cannot be created.
bool CreateFolders(const Folders& folders, std::string* error = nullptr);

// The process-wide folders (set by InitServices; until then the defaults).
const Folders& AppFolders();
void SetAppFolders(const Folders& folders);

// A text resource shipped with the client, by name relative to the resources folder
// ("words_tr_lte12", "texts/localization.json"); when `name` has no file of that exact name, the
// same name with ".txt" is tried. Names that leave the folder ("..", absolute paths) are refused.
// On failure `error` (when given) says why, with the system's reason.
std::optional<std::string> ReadTextResource(std::string_view name, std::string* error = nullptr);
std::optional<std::string> ReadTextResource(const std::filesystem::path& resourceDir, std::string_view name,
                                            std::string* error = nullptr);

// Readies a resource that may not be beside the client yet: true when ReadTextResource(name) can
// read it now (on the desktop, always). The page's data leaves the word lists out: each is
// fetched from the page's own folder ("<name>.txt") when first asked for. Then false, and
// `ready` runs on the main thread once the file is there or the fetch failed (the read then
// fails with its reason).
bool ResourceAvailable(std::string_view name, std::function<void()> ready);

// Every one of `names` is a readable file in `resourceDir`; else false and one line naming the
// first that is not and why.
bool CheckResources(const std::filesystem::path& resourceDir, const std::vector<std::string>& names,
                    std::string* error);

// Where a resource would be read from (empty when the name is refused or nothing exists).
std::filesystem::path ResourcePath(const std::filesystem::path& resourceDir, std::string_view name);

}  // namespace lv
