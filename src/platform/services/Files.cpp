/*
 * Reads whole files under a size limit, creates private folders, replaces files in one step and
 * moves damaged ones out of the way. Failures come back as return values, with the reason in an
 * optional error string where the function takes one. WriteFileAtomically relies on
 * EnsureDirectory for its folder, then writes a temporary file, flushes it and renames it, in that
 * order, so readers see the old content or the new, never a part.
 */
#include "platform/services/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace lv::files {
namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}
// Reads errno, so it must run before any other call that may change it, such as close.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }
}  // namespace

std::optional<std::string> ReadFile(const fs::path& path, std::string* error, std::size_t maxBytes) {
  // Non-blocking, so that opening a pipe cannot wait for a writer; it changes nothing for a
  // regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    SetError(error, Errno("cannot open " + path.string()));
    return std::nullopt;
  }
  auto fail = [&](const std::string& what) -> std::optional<std::string> {
    SetError(error, what);
    ::close(fd);
    return std::nullopt;
  };
  struct stat st {};
  // Asking the open descriptor rather than the path means the checks apply to the very file that
  // is read.
  if (::fstat(fd, &st) != 0) return fail(Errno("cannot stat " + path.string()));
  if (!S_ISREG(st.st_mode)) return fail(path.string() + " is not a regular file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail(path.string() + " is " + std::to_string(st.st_size) + " bytes, above the limit of " +
                std::to_string(maxBytes));
  std::string out;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) {
      // The file may have grown since fstat: read on, up to one byte beyond the limit.
      if (out.size() > maxBytes)
        return fail(path.string() + " grew above the limit of " + std::to_string(maxBytes));
      // Also reached when the size was right, since only a read of 0 bytes proves the end: a
      // 100-byte file grows the buffer to 4096, reads 0 and stops. The cap of maxBytes + 1 leaves
      // room for the one byte that shows the limit was passed.
      out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Errno("read error on " + path.string()));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    SetError(error, path.string() + " grew above the limit of " + std::to_string(maxBytes));
    return std::nullopt;
  }
  out.resize(got);
  return out;
}

// Creates missing parents first, by recursion, with mode 0700 and without touching the mode of
// those that exist. Only exactMode changes an existing folder.
bool EnsureDirectory(const fs::path& path, unsigned mode, bool exactMode, std::string* error) {
  if (path.empty()) {
    SetError(error, "empty folder name");
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    if (path.has_parent_path() && path.parent_path() != path) {
      if (!EnsureDirectory(path.parent_path(), 0700, false, error)) return false;
    }
    // EEXIST is let through because another process may have just made the folder; the check below
    // tells that case from a file of the same name.
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      SetError(error, Errno("cannot create folder " + path.string()));
      return false;
    }
    if (!fs::is_directory(path, ec)) {
      SetError(error, path.string() + " is not a folder");
      return false;
    }
  }
  if (exactMode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      SetError(error, Errno("cannot stat " + path.string()));
      return false;
    }
    // mkdir's mode is cut by the umask and an older folder may be wider, so the bits are compared
    // and set: 0755 becomes 0700 when mode is 0700.
    if ((st.st_mode & 07777) != mode && ::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) {
      SetError(error, Errno("cannot restrict " + path.string()));
      return false;
    }
  }
  return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view data, unsigned mode, std::string* error) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!EnsureDirectory(dir, 0700, false, error)) return false;

  // The temporary file lies in the target's own folder because rename cannot cross file systems.
  // mkstemp replaces the six X in place, so tmpl then holds the real name.
  std::string tmpl = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    SetError(error, Errno("cannot create a temporary file in " + dir.string()));
    return false;
  }
  auto fail = [&](const std::string& what) {
    SetError(error, Errno(what));
    ::close(fd);
    ::unlink(tmpl.c_str());
    return false;
  };
  // The mode is set before any data is written, and fchmod ignores the umask.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail("cannot set the mode of " + tmpl);
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write " + tmpl);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Without this flush, a power cut after the rename could leave the new name on incomplete data.
  if (::fsync(fd) != 0) return fail("cannot flush " + tmpl);
  // close can still report a write error. The descriptor must not be closed twice, so this path
  // does not use fail.
  if (::close(fd) != 0) {
    SetError(error, Errno("cannot close " + tmpl));
    ::unlink(tmpl.c_str());
    return false;
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    SetError(error, Errno("cannot replace " + path.string()));
    ::unlink(tmpl.c_str());
    return false;
  }
  // The rename itself must survive a power cut too.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  // The new content is already in place, so trouble with flushing the folder is not reported as a
  // failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Renames the file to a name with a UTC time stamp and returns that name, or an empty path when it
// could not be moved.
fs::path SetAside(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  const std::string base = path.string() + ".corrupt-" + stamp;
  std::error_code ec;
  for (int i = 0; i < 100; ++i) {
    fs::path target = i == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(i));
    // rename would overwrite an existing target, so taken names are passed over: a second file set
    // aside within the same second gets "-1", and so on up to "-99".
    if (fs::exists(target, ec)) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    return {};
  }
  return {};
}

}  // namespace lv::files
