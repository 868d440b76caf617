// The stored key/value preferences ("lang", "soundOn", the sign-in values, ...).
//
// Values are typed (int, float, string) and kept in memory; Save() writes them all to one JSON
// object in "preferences.json" in the config folder, atomically. Reading a value of another type
// gives the default, as does a missing key. A file that cannot be parsed is set aside as
// "preferences.json.corrupt-<time>" with a log line and the client starts with no preferences.
//
// Secret keys ("AccessTokenString" by default) never go to the preferences file: reads and
// writes of those keys go to the credential store, and their values are registered with the log's
// redaction. Without a credential store, secret keys are kept in memory only.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/services/JsonUtil.h"

namespace lv {

class CredentialStore;

inline constexpr const char* kAccessTokenKey = "AccessTokenString";

class Preferences {
 public:
  // An in-memory store (Save keeps the values and writes nothing) until Open is called.
  Preferences();
  explicit Preferences(std::filesystem::path file, CredentialStore* credentials = nullptr);

  // Points the store at `file` and loads it. Returns false when an existing file was unreadable
  // or corrupt (it has been set aside; the store is empty).
  bool Open(std::filesystem::path file, CredentialStore* credentials = nullptr);
  const std::filesystem::path& file() const { return file_; }

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();  // secret keys included

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Writes the file (secret keys excluded). True when written, or when there is no file to write.
  bool Save();

  // Keys routed to the credential store.
  void AddSecretKey(std::string key);
  bool IsSecretKey(std::string_view key) const;

 private:
  bool Load();
  const Json* Find(std::string_view key) const;

  std::filesystem::path file_;
  CredentialStore* credentials_ = nullptr;
  Json values_ = Json::object();
  Json memorySecrets_ = Json::object();  // secret keys when there is no credential store
  std::set<std::string, std::less<>> secretKeys_{kAccessTokenKey};
};

// The process-wide preferences (in memory until InitServices opens the file).
Preferences& Prefs();

}  // namespace lv
