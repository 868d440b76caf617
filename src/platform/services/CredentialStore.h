// Protected storage for credentials (the social network's access token).
//
// The system secret service (libsecret, over D-Bus) is used when one answers within a short
// time-out; without a D-Bus session, or when it does not answer, the values go to one file per
// name (mode 0600) in "<data>/credentials" (mode 0700). Every value read or written is
// registered with the log's redaction so that it can never appear in the log.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace lv {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // nullopt when nothing is stored under `name` (or the store cannot be read).
  virtual std::optional<std::string> Get(const std::string& name) = 0;
  virtual bool Set(const std::string& name, const std::string& value) = 0;
  virtual bool Remove(const std::string& name) = 0;
  // "secret-service", "file" or "memory", for the log.
  virtual std::string Kind() const = 0;
};

// Files under `folder` (created 0700; an existing folder is narrowed to 0700).
std::unique_ptr<CredentialStore> MakeFileCredentialStore(std::filesystem::path folder);

// Values in memory only (tests, and the last resort when no folder can be written).
std::unique_ptr<CredentialStore> MakeMemoryCredentialStore();

// The system secret service, or nullptr when it is not built in, there is no D-Bus session
// (DBUS_SESSION_BUS_ADDRESS unset) or it does not answer within `timeout`.
std::unique_ptr<CredentialStore> MakeSecretServiceStore(
    std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));

// The secret service when it answers, else the file store in "<dataDir>/credentials".
std::unique_ptr<CredentialStore> OpenCredentialStore(const std::filesystem::path& dataDir,
                                                     bool trySecretService = true);

// The process-wide store (memory until InitServices opens the real one).
CredentialStore& Credentials();
void SetCredentials(std::unique_ptr<CredentialStore> store);

}  // namespace lv
