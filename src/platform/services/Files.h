// Small file helpers shared by the services: whole-file reads and crash-safe writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv::files {

// Reads a whole file. nullopt (and a reason in *error) when it is missing or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

// Writes `data` so that a reader sees either the old file or the new one, never a torn one:
// a temporary file in the same folder (created with `mode`), fsync, rename over the target,
// fsync of the folder. Creates missing parent folders (0700).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, unsigned mode = 0600,
                         std::string* error = nullptr);

// Creates the folder and its parents when missing. With `exactMode`, also narrows the
// permissions of an existing folder to `mode` (used for the credential folder).
bool EnsureDirectory(const std::filesystem::path& path, unsigned mode = 0700, bool exactMode = false,
                     std::string* error = nullptr);

// Moves a damaged file out of the way as "<name>.corrupt-<UTC time>" (with a counter when that
// exists). Returns the new path, or empty when the rename failed.
std::filesystem::path SetAside(const std::filesystem::path& path);

}  // namespace lv::files
