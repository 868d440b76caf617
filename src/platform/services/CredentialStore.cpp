/*
 * Keeps named secrets in memory, in one file per name or in the desktop's secret service, and
 * gives the process a single current store. OpenCredentialStore prepares the file store first,
 * probes the service, and layers the two when the service answers. Calls to the service run on
 * worker threads with a time limit, so a stuck keyring delays the caller without hanging it.
 * Values are registered with the log's redaction before they are saved or handed out.
 */
#include "platform/services/CredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/services/Files.h"
#include "platform/services/Log.h"

#ifdef LETTROVEX_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace lv {
namespace fs = std::filesystem;

namespace {

// Credential names become file names: keep them to a safe alphabet.
bool ValidName(const std::string& name) {
  // Refusing a leading dot rules out "." and ".." and keeps credentials apart from the
  // dot-prefixed temporary files of WriteFileAtomically. The longest name, 128 characters, makes a
  // temporary name of 1 + 128 + 11 = 140, within the usual limit of 255.
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    // The slash is not in this set, so a name cannot lead out of the credentials folder.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

class MemoryStore final : public CredentialStore {
 public:
  std::optional<std::string> Get(const std::string& name) override {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    log::AddSecret(it->second);
    return it->second;
  }
  bool Set(const std::string& name, const std::string& value) override {
    log::AddSecret(value);
    values_[name] = value;
    return true;
  }
  bool Remove(const std::string& name) override {
    // Removing a name that is not stored also counts as success, as it does in the file store.
    values_.erase(name);
    return true;
  }
  std::string Kind() const override { return "memory"; }

 private:
  std::map<std::string, std::string> values_;
};

class FileStore final : public CredentialStore {
 public:
  explicit FileStore(fs::path folder) : folder_(std::move(folder)) {}

  std::optional<std::string> Get(const std::string& name) override {
    if (!ValidName(name)) return std::nullopt;
    std::error_code ec;
    const fs::path p = folder_ / name;
    // A missing file is the normal "nothing stored" answer and gives no warning, unlike a file
    // that exists but cannot be read.
    if (!fs::exists(p, ec)) return std::nullopt;
    std::string error;
    auto value = files::ReadFile(p, &error);
    if (!value) {
      log::Warn("[Credentials] cannot read a stored credential: {}", error);
      return std::nullopt;
    }
    log::AddSecret(*value);
    return value;
  }

  bool Set(const std::string& name, const std::string& value) override {
    // Registered before the name check, so the value stays out of the log even when it is refused
    // or the write fails.
    log::AddSecret(value);
    if (!ValidName(name)) return false;
    std::string error;
    // The folder is checked on each write, so one that was deleted or could not be made earlier
    // gets another chance here.
    if (!files::EnsureDirectory(folder_, 0700, true, &error) ||
        !files::WriteFileAtomically(folder_ / name, value, 0600, &error)) {
      log::Warn("[Credentials] cannot store a credential: {}", error);
      return false;
    }
    return true;
  }

  bool Remove(const std::string& name) override {
    if (!ValidName(name)) return false;
    std::error_code ec;
    fs::remove(folder_ / name, ec);
    // fs::remove sets no error for a file that does not exist, so only a real failure gives false.
    return !ec;
  }

  std::string Kind() const override { return "file"; }

 private:
  fs::path folder_;
};

#ifdef LETTROVEX_HAVE_LIBSECRET

// Items are told apart by the single string attribute "name"; the null entry ends the attribute
// list. The schema is static because a worker may still use it after its caller has returned.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.lettrovex.Credential",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  return &schema;
}

// libsecret's calls block on D-Bus (up to its own 25 s time-out, or on an unlock prompt). Each
// call runs on a short-lived thread; when it does not finish in time it is cancelled and left to
// end by itself, and the caller carries on with the answer "failed".
struct CallResult {
  // Guards done. The worker fills the other fields without the lock, so they may be read only
  // after done was seen true under it.
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool ok = false;
  bool found = false;
  std::string value;
};

// Runs fn(result, cancellable) on a detached thread and waits at most timeout for it. The result
// is shared, so whichever side finishes last frees it. Because fn can outlive the caller, it must
// own what it uses: the lambdas below capture strings by value, and neither this nor references.
template <typename Fn>
std::shared_ptr<CallResult> RunBounded(std::chrono::milliseconds timeout, Fn fn) {
  auto result = std::make_shared<CallResult>();
  GCancellable* cancellable = g_cancellable_new();
  g_object_ref(cancellable);  // one reference for the worker
  std::thread([result, cancellable, fn = std::move(fn)]() mutable {
    fn(*result, cancellable);
    g_object_unref(cancellable);
    // Setting done under the lock publishes what fn wrote and keeps the waiter from missing the
    // notification.
    std::lock_guard<std::mutex> lock(result->mutex);
    result->done = true;
    result->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(result->mutex);
  if (!result->cv.wait_for(lock, timeout, [&] { return result->done; })) {
    // Cancelling only asks the call to stop; nothing here waits for the worker to obey.
    g_cancellable_cancel(cancellable);
  }
  const bool finished = result->done;
  lock.unlock();
  g_object_unref(cancellable);
  // The worker may still be writing to the shared result, so the caller gets a fresh one with its
  // default values.
  if (!finished) return std::make_shared<CallResult>();  // ok == false; the worker keeps its own
  return result;
}

class SecretServiceStore final : public CredentialStore {
 public:
  explicit SecretServiceStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  // A lookup of a name nobody stores: it answers (with nothing) when the service is there.
  bool Answers() {
    auto r = Lookup("lettrovex-probe");
    // Only ok counts: a lookup that finds nothing ends without an error, which is proof enough
    // that the service works.
    return r->ok;
  }

  std::optional<std::string> Get(const std::string& name) override {
    auto r = Lookup(name);
    // Failure and absence look the same to the caller, which lets LayeredStore try its file store
    // in both cases.
    if (!r->ok || !r->found) return std::nullopt;
    log::AddSecret(r->value);
    return r->value;
  }

  bool Set(const std::string& name, const std::string& value) override {
    log::AddSecret(value);
    const std::string label = "Lettrovex " + name;
    auto r = RunBounded(timeout_, [name, value, label](CallResult& out, GCancellable* c) {
      GError* error = nullptr;
      const gboolean stored =
          secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), c,
                                     &error, "name", name.c_str(), nullptr);
      out.ok = stored && error == nullptr;
      if (error) g_error_free(error);
    });
    return r->ok;
  }

  bool Remove(const std::string& name) override {
    auto r = RunBounded(timeout_, [name](CallResult& out, GCancellable* c) {
      GError* error = nullptr;
      secret_password_clear_sync(Schema(), c, &error, "name", name.c_str(), nullptr);
      // The return value of the clear call is not used, since it is also false when no item
      // matched; removing an absent name thus succeeds.
      out.ok = error == nullptr;
      if (error) g_error_free(error);
    });
    return r->ok;
  }

  std::string Kind() const override { return "secret-service"; }

 private:
  std::shared_ptr<CallResult> Lookup(const std::string& name) {
    return RunBounded(timeout_, [name](CallResult& out, GCancellable* c) {
      GError* error = nullptr;
      gchar* value = secret_password_lookup_sync(Schema(), c, &error, "name", name.c_str(), nullptr);
      out.ok = error == nullptr;
      if (value) {
        out.found = true;
        out.value = value;
        // The string belongs to libsecret and must go back through its own free function, after
        // the copy above.
        secret_password_free(value);
      }
      if (error) g_error_free(error);
    });
  }

  std::chrono::milliseconds timeout_;
};

#endif  // LETTROVEX_HAVE_LIBSECRET

// The secret service first; the file store when the service fails a call (locked keyring, the
// service gone away), so that a sign-in is never lost.
class LayeredStore final : public CredentialStore {
 public:
  LayeredStore(std::unique_ptr<CredentialStore> primary, std::unique_ptr<CredentialStore> fallback)
      : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

  std::optional<std::string> Get(const std::string& name) override {
    if (auto v = primary_->Get(name)) return v;
    return fallback_->Get(name);
  }
  bool Set(const std::string& name, const std::string& value) override {
    if (primary_->Set(name, value)) {
      // An earlier failed call may have left a copy in the file store; if it stayed, Get could
      // return that old value whenever the service fails.
      fallback_->Remove(name);
      return true;
    }
    log::Warn("[Credentials] the secret service did not take the credential; using the private file");
    return fallback_->Set(name, value);
  }
  bool Remove(const std::string& name) override {
    // Both removals run before the results are joined; writing them as one && expression would
    // skip the fallback when the primary fails.
    const bool a = primary_->Remove(name);
    const bool b = fallback_->Remove(name);
    return a && b;
  }
  // Names the primary even when a particular value went to the fallback.
  std::string Kind() const override { return primary_->Kind(); }

 private:
  std::unique_ptr<CredentialStore> primary_;
  std::unique_ptr<CredentialStore> fallback_;
};

std::unique_ptr<CredentialStore>& Current() {
  // Starts with a memory store and is never set to null, which is why Credentials() can
  // dereference it unchecked.
  static std::unique_ptr<CredentialStore> store = MakeMemoryCredentialStore();
  return store;
}

}  // namespace

std::unique_ptr<CredentialStore> MakeFileCredentialStore(fs::path folder) {
  std::string error;
  if (!files::EnsureDirectory(folder, 0700, true, &error))
    log::Warn("[Credentials] {}", error);  // Set will retry and report
  return std::make_unique<FileStore>(std::move(folder));
}

std::unique_ptr<CredentialStore> MakeMemoryCredentialStore() { return std::make_unique<MemoryStore>(); }

std::unique_ptr<CredentialStore> MakeSecretServiceStore(std::chrono::milliseconds timeout) {
#ifdef LETTROVEX_HAVE_LIBSECRET
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0') return nullptr;  // libsecret would try to spawn a bus
  auto store = std::make_unique<SecretServiceStore>(timeout);
  // The probe costs at most one timeout here, and spares later calls from waiting on a service
  // that is not there.
  if (!store->Answers()) return nullptr;
  return store;
#else
  (void)timeout;
  return nullptr;
#endif
}

std::unique_ptr<CredentialStore> OpenCredentialStore(const fs::path& dataDir, bool trySecretService) {
  // Made even when the service is going to be used, because LayeredStore needs it as the fallback.
  auto file = MakeFileCredentialStore(dataDir / "credentials");
  if (trySecretService) {
    if (auto service = MakeSecretServiceStore()) {
      log::Info("[Credentials] using the system secret service");
      return std::make_unique<LayeredStore>(std::move(service), std::move(file));
    }
  }
  log::Info("[Credentials] using the private credentials folder");
  return file;
}

CredentialStore& Credentials() { return *Current(); }

void SetCredentials(std::unique_ptr<CredentialStore> store) {
  // The previous store is destroyed here, so a reference obtained earlier from Credentials() must
  // not be used afterwards.
  Current() = store ? std::move(store) : MakeMemoryCredentialStore();
}

}  // namespace lv
