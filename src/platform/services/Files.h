// Small file helpers shared by the services: whole-file reads and crash-safe writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv::files {

// What a stored file (preferences, settings, credentials, texts) may weigh.
constexpr std::size_t kReadLimit = 16 * 1024 * 1024;

// Reads a whole file. nullopt (and a reason in *error) when it is missing or unreadable, when
// it is no regular file (a device such as /dev/zero, a pipe, a folder: a link to one never
// blocks or streams forever) or when it is longer than `maxBytes`.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    std::size_t maxBytes = kReadLimit);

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
