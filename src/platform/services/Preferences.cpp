/*
 * Holds typed values in one JSON object in memory and reads or writes that object as a whole.
 * Secret keys branch off in each accessor, to the credential store or, without one, to a separate
 * object that Save() does not write. Setters of ordinary keys change memory only and need a Save()
 * to reach the disk, while a secret goes to the credential store at once. The store is held as a
 * plain pointer, so it must stay alive as long as it is used here.
 */
#include "platform/services/Preferences.h"

#include <cmath>
#include <system_error>

#include "platform/services/CredentialStore.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace lv {
namespace fs = std::filesystem;

Preferences::Preferences() = default;

Preferences::Preferences(fs::path file, CredentialStore* credentials) { Open(std::move(file), credentials); }

bool Preferences::Open(fs::path file, CredentialStore* credentials) {
  file_ = std::move(file);
  credentials_ = credentials;
  // Emptied before loading, so values of an earlier file do not mix with the new one's;
  // memorySecrets_ and secretKeys_ stay as they are.
  values_ = Json::object();
  return Load();
}

bool Preferences::Load() {
  std::error_code ec;
  // No path or no file is a normal first start, not an error. With the error_code overload a
  // failed check counts as "no file" instead of throwing.
  if (file_.empty() || !fs::exists(file_, ec)) return true;

  std::string error;
  std::optional<std::string> text = files::ReadFile(file_, &error);
  Json doc;
  bool good = false;
  if (text && json::Parse(*text, doc, &error)) {
    // Valid JSON such as [1, 2] is refused too, since the loop below needs keys.
    good = doc.is_object();
    if (!good) error = "not a JSON object";
  }
  if (!good) {
    const fs::path aside = files::SetAside(file_);
    log::Warn("[Preferences] {} is unreadable ({}); {}; starting with no preferences", file_.string(), error,
              aside.empty() ? std::string("it could not be moved away") : "moved to " + aside.string());
    return false;
  }

  bool migrated = false;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Json& v = it.value();
    if (IsSecretKey(it.key())) {
      // An older file may hold the token in the clear: move it to protected storage.
      if (v.is_string()) {
        log::AddSecret(v.get<std::string>());
        // A value already in the credential store wins over the one from the file.
        if (credentials_ && !credentials_->Get(it.key())) credentials_->Set(it.key(), v.get<std::string>());
      }
      migrated = true;
      continue;
    }
    if (v.is_number() || v.is_string()) {
      values_[it.key()] = v;
    } else {
      log::Warn("[Preferences] ignoring \"{}\": not a number or text", it.key());
    }
  }
  // Saving waits until the loop is done, because values_ must hold all the ordinary values before
  // it replaces the file. The secret keys were never copied into it, so the rewrite leaves them
  // out.
  if (migrated) Save();
  return true;
}

const Json* Preferences::Find(std::string_view key) const { return json::Find(values_, key); }

bool Preferences::IsSecretKey(std::string_view key) const {
  return secretKeys_.find(key) != secretKeys_.end();
}

// A plain value already held under the key is dropped, not moved. Adding the key before Open()
// lets Load() treat the file's value as a secret.
void Preferences::AddSecretKey(std::string key) {
  values_.erase(key);
  secretKeys_.insert(std::move(key));
}

bool Preferences::HasKey(std::string_view key) const {
  if (IsSecretKey(key)) {
    if (credentials_) return credentials_->Get(std::string(key)).has_value();
    return json::Find(memorySecrets_, key) != nullptr;
  }
  return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
  if (IsSecretKey(key)) {
    if (credentials_) credentials_->Remove(std::string(key));
    // Erased even when there is a credential store, as the secret may have been set before Open()
    // supplied one.
    memorySecrets_.erase(std::string(key));
    return;
  }
  values_.erase(std::string(key));
}

void Preferences::DeleteAll() {
  // DeleteKey() leaves secretKeys_ itself alone, so this iteration stays valid and the keys remain
  // secret afterwards.
  for (const auto& key : secretKeys_) DeleteKey(key);
  values_ = Json::object();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const Json* v = Find(key);
  if (v == nullptr || !v->is_number_integer()) return defaultValue;
  return json::ToInt(v, defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const Json* v = Find(key);
  // No conversion between number types: a 1 stored by SetInt() gives the default here, as a 1.5
  // does in GetInt().
  if (v == nullptr || !v->is_number_float()) return defaultValue;
  return static_cast<float>(v->get<double>());
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  if (IsSecretKey(key)) {
    std::optional<std::string> value;
    if (credentials_) {
      value = credentials_->Get(std::string(key));
    } else if (const Json* v = json::Find(memorySecrets_, key)) {
      value = v->get<std::string>();
    }
    if (!value) return std::string(defaultValue);
    // The value may stem from an earlier run, in which case this run's redaction does not know it
    // yet.
    log::AddSecret(*value);
    return *value;
  }
  const Json* v = Find(key);
  if (v == nullptr || !v->is_string()) return std::string(defaultValue);
  return v->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) {
  if (IsSecretKey(key)) {
    log::Warn("[Preferences] \"{}\" holds text only", key);
    return;
  }
  values_[std::string(key)] = value;
}

void Preferences::SetFloat(std::string_view key, float value) {
  if (IsSecretKey(key)) {
    log::Warn("[Preferences] \"{}\" holds text only", key);
    return;
  }
  // JSON has no NaN or infinity; keep the file loadable.
  values_[std::string(key)] = std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  if (IsSecretKey(key)) {
    log::AddSecret(value);
    if (credentials_) {
      if (!credentials_->Set(std::string(key), std::string(value)))
        log::Warn("[Preferences] could not store \"{}\" in {}", key, credentials_->Kind());
    } else {
      memorySecrets_[std::string(key)] = std::string(value);
    }
    return;
  }
  values_[std::string(key)] = std::string(value);
}

bool Preferences::Save() {
  if (file_.empty()) return true;
  std::string error;
  if (!files::WriteFileAtomically(file_, json::Dump(values_, 2) + "\n", 0600, &error)) {
    log::Warn("[Preferences] saving failed: {}", error);
    return false;
  }
  return true;
}

Preferences& Prefs() {
  static Preferences prefs;
  return prefs;
}

}  // namespace lv
