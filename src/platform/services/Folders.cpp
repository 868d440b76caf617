#include "platform/services/Folders.h"

#ifndef __EMSCRIPTEN__
#include <pwd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/services/Files.h"
#include "platform/system/System.h"
#ifdef __EMSCRIPTEN__
#include <map>

#include "platform/services/Http.h"
#include "platform/services/Log.h"
#endif

namespace lv {
namespace fs = std::filesystem;

namespace {

// Desktop Unix systems keep per-user files where the XDG rules say; the others (Android, Apple,
// Windows) have one folder per application, which SDL names.
#if defined(__unix__) && !defined(__ANDROID__)
constexpr bool kXdgFolders = true;
#else
constexpr bool kXdgFolders = false;
#endif

// An unset variable and an empty lookup function both give an empty string, so callers need a
// single test.
std::string Env(const EnvironmentLookup& env, const char* name) {
  auto v = env ? env(name) : std::nullopt;
  return v ? *v : std::string();
}

// The account's own folder from the user database, for a process started without HOME.
std::string AccountHome() {
#ifdef __EMSCRIPTEN__
  // The page has no user database; its HOME is always set.
  return {};
#else
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
#endif
}

// Empty when neither HOME nor the account names one: the folders are then never put in a
// place shared with other users (such as /tmp), and the start asks for them.
fs::path Home(const EnvironmentLookup& env) {
  std::string home = Env(env, "HOME");
  if (home.empty()) home = AccountHome();
  // A relative home would make the folders depend on the working directory, so it counts as none.
  if (home.empty() || !fs::path(home).is_absolute()) return {};
  return fs::path(home);
}

// True when `path` is `folder` or lies below it (both made absolute and free of links and
// dots where they exist), compared by whole names: "build-client" is not inside "build".
bool IsWithin(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path f = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

// Filled with the defaults on the first call, whichever function makes it.
Folders& CurrentFolders() {
  static Folders folders = ResolveFolders(Settings{});
  return folders;
}

}  // namespace

fs::path XdgFolder(FolderKind kind, const EnvironmentLookup& env) {
  // Config is the starting value, which is why its case changes nothing.
  const char* var = "XDG_CONFIG_HOME";
  fs::path fallback = ".config";
  switch (kind) {
    case FolderKind::Config:
      break;
    case FolderKind::Data:
      var = "XDG_DATA_HOME";
      fallback = fs::path(".local") / "share";
      break;
    case FolderKind::Cache:
      var = "XDG_CACHE_HOME";
      fallback = ".cache";
      break;
  }
  // With XDG_DATA_HOME=/d the data folder is /d/lettrovex; with it unset and HOME=/home/a it is
  // /home/a/.local/share/lettrovex.
  const std::string base = Env(env, var);
  // The XDG rules ignore relative values.
  if (!base.empty() && fs::path(base).is_absolute()) return fs::path(base) / "lettrovex";
  const fs::path home = Home(env);
  return home.empty() ? fs::path() : home / fallback / "lettrovex";
}

fs::path UserFolderFor(FolderKind kind, const fs::path& userFolder) {
  if (userFolder.empty() || !userFolder.is_absolute()) return {};
  // A path ending in a separator has no file name: "/x/app/" becomes "/x/app", so both spellings
  // give the same data folder.
  const fs::path base = userFolder.has_filename() ? userFolder : userFolder.parent_path();
  switch (kind) {
    case FolderKind::Config:
      return base / "config";
    case FolderKind::Data:
      return base;
    case FolderKind::Cache:
      return base / "cache";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

fs::path DefaultFolder(FolderKind kind, const EnvironmentLookup& env) {
  // This is no template, so both branches must compile on every system even though one runs.
  if constexpr (kXdgFolders) {
    return XdgFolder(kind, env);
  } else {
    return UserFolderFor(kind, os::UserFolder("Lettrovex", "lettrovex"));
  }
}

fs::path DefaultResourceFolder(const fs::path& executableFolder, const fs::path& buildFolder,
                               const fs::path& buildResources) {
  std::error_code ec;
  if (executableFolder.empty()) return fs::path(LETTROVEX_INSTALLED_RESOURCES_RELATIVE);
  // Last, the folder itself: for a macOS bundle the system names Contents/Resources, where the
  // bundle keeps the resources directly.
  const fs::path installed = (executableFolder / LETTROVEX_INSTALLED_RESOURCES_RELATIVE).lexically_normal();
  for (const fs::path& candidate : {executableFolder / "resources", installed, executableFolder}) {
    if (fs::is_regular_file(candidate / "texts.json", ec)) return candidate.lexically_normal();
  }
  // A program inside the build folder it was compiled in (a test program in a sub-folder) uses
  // that build's copy; any other copy names the place of an installation, relative to itself.
  if (!buildFolder.empty() && IsWithin(executableFolder, buildFolder)) return buildResources;
  return installed;
}

fs::path DefaultResourceFolder(const fs::path& executableFolder) {
  return DefaultResourceFolder(executableFolder, LETTROVEX_BUILD_DIR, LETTROVEX_DEFAULT_RESOURCE_DIR);
}

fs::path ExecutableFolder() { return os::ProgramFolder(); }

bool CheckResources(const fs::path& resourceDir, const std::vector<std::string>& names, std::string* error) {
  for (const auto& name : names) {
    const fs::path p = resourceDir / name;
    std::error_code ec;
    std::string why;
    if (!fs::exists(p, ec)) {
      why = "it does not exist";
    } else if (!fs::is_regular_file(p, ec)) {
      why = "it is not a file";
    } else if (std::ifstream in(p, std::ios::binary); !in || in.peek() == std::ifstream::traits_type::eof()) {
      // Reaching the end by peek sets only the end flag, so `in` still tests true for an empty
      // file; a failed open makes it false and errno gives the reason.
      why = in ? "it is empty" : std::strerror(errno);
    }
    if (!why.empty()) {
      if (error) *error = "cannot read the resource " + p.string() + ": " + why;
      return false;
    }
  }
  return true;
}

// A folder named in the settings is taken as written, even when relative, and does not affect the
// others.
Folders ResolveFolders(const Settings& s, const EnvironmentLookup& env) {
  Folders f;
  f.config = s.configDir.empty() ? DefaultFolder(FolderKind::Config, env) : fs::path(s.configDir);
  f.data = s.dataDir.empty() ? DefaultFolder(FolderKind::Data, env) : fs::path(s.dataDir);
  f.cache = s.cacheDir.empty() ? DefaultFolder(FolderKind::Cache, env) : fs::path(s.cacheDir);
  f.resources = s.resourceDir.empty() ? DefaultResourceFolder(ExecutableFolder()) : fs::path(s.resourceDir);
  return f;
}

bool CreateFolders(const Folders& folders, std::string* error) {
  // Tested before anything is created, so a missing name leaves no folders behind. The resources
  // are not part of this: they are only read.
  if (folders.config.empty() || folders.data.empty() || folders.cache.empty()) {
    if (error)
      *error = std::string(kXdgFolders ? "no home folder (HOME is not set and the account has none)"
                                       : "the system names no folder for the client's files") +
               ": name the folders with --config-dir, --data-dir and --cache-dir";
    return false;
  }
  // Stops at the first failure, and folders already made stay. Without exact mode an existing
  // folder is not narrowed to 0700.
  return files::EnsureDirectory(folders.config, 0700, false, error) &&
         files::EnsureDirectory(folders.data, 0700, false, error) &&
         files::EnsureDirectory(folders.cache, 0700, false, error);
}

// Set once at start-up, read afterwards: no lock, as for the other start-up values.
const Folders& AppFolders() { return CurrentFolders(); }

// Overwrites the object in place, so references handed out earlier by AppFolders show the new
// values.
void SetAppFolders(const Folders& folders) { CurrentFolders() = folders; }

fs::path ResourcePath(const fs::path& resourceDir, std::string_view name) {
  if (name.empty()) return {};
  const fs::path rel(name);
  if (rel.is_absolute()) return {};
  // Compared part by part: "a..b" is accepted, while "x/../y" is refused even though it would end
  // up inside the folder.
  for (const auto& part : rel) {
    if (part == "..") return {};
  }
  std::error_code ec;
  fs::path p = resourceDir / rel;
  if (fs::is_regular_file(p, ec)) return p;
  // Appends to the file name itself, without a separator: "words" becomes "words.txt", and
  // "a.json" becomes "a.json.txt".
  p += ".txt";
  if (fs::is_regular_file(p, ec)) return p;
  return {};
}

// The read limit is four times the usual one: 4 * 16 MiB = 64 MiB.
std::optional<std::string> ReadTextResource(const fs::path& resourceDir, std::string_view name,
                                            std::string* error) {
  const fs::path p = ResourcePath(resourceDir, name);
  if (p.empty()) {
    // ResourcePath gives the same empty path for every refusal, so the reason is worked out again
    // here, and only when the caller wants it.
    if (error) {
      std::error_code ec;
      const fs::path rel(name);
      const fs::path exact = resourceDir / rel;
      const bool leaves =
          rel.empty() || rel.is_absolute() || std::find(rel.begin(), rel.end(), "..") != rel.end();
      *error = leaves ? "the name \"" + std::string(name) + "\" is not inside the resources folder"
               : fs::exists(exact, ec) ? exact.string() + " is not a regular file"
                                       : "no file " + exact.string() + " (nor with \".txt\")";
    }
    return std::nullopt;
  }
  // The word lists are the largest resources (about a megabyte today).
  return files::ReadFile(p, error, 4 * files::kReadLimit);
}

std::optional<std::string> ReadTextResource(std::string_view name, std::string* error) {
  return ReadTextResource(AppFolders().resources, name, error);
}

#ifdef __EMSCRIPTEN__
bool ResourceAvailable(std::string_view name, std::function<void()> ready) {
  const fs::path dir = AppFolders().resources;
  if (!ResourcePath(dir, name).empty()) return true;
  const fs::path rel(name);
  if (rel.empty() || rel.is_absolute() || std::find(rel.begin(), rel.end(), "..") != rel.end()) return true;
  // One fetch per name; whoever asks meanwhile waits for the same one.
  static auto* waiting = new std::map<std::string, std::vector<std::function<void()>>>;
  auto [it, first] = waiting->try_emplace(std::string(name));
  it->second.push_back(std::move(ready));
  if (!first) return false;
  HttpOptions options;
  options.timeoutSeconds = 120;
  options.stallSeconds = 30;
  SharedHttp().Get(
      std::string(name) + ".txt",
      [key = std::string(name), file = dir / rel](const HttpResponse& r) {
        std::string error;
        if (!r.ok()) {
          log::Error("resources: cannot fetch {}: {}", key,
                     r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error);
        } else if (!files::EnsureDirectory(file.parent_path(), 0755, false, &error) ||
                   !files::WriteFileAtomically(file, r.body, 0644, &error)) {
          log::Error("resources: cannot keep {}: {}", key, error);
        }
        auto node = waiting->extract(key);
        if (node.empty()) return;
        for (auto& fn : node.mapped())
          if (fn) fn();
      },
      options);
  return false;
}
#else
bool ResourceAvailable(std::string_view, std::function<void()>) { return true; }
#endif

}  // namespace lv
