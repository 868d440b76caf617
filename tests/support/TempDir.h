// The tests' temporary folders, all under one root: LETTROVEX_TEST_TMP (ctest sets it to the
// build's test-tmp/) or /tmp.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lv::test {

// The root, created when missing.
inline std::filesystem::path TestTmpRoot() {
  const char* base = std::getenv("LETTROVEX_TEST_TMP");
  std::filesystem::path root = base && *base ? base : "/tmp";
  std::filesystem::create_directories(root);
  return root;
}

// A folder of its own under the root, "<tag>-XXXXXX", that stays (for a look afterwards).
inline std::filesystem::path MakeUniqueDir(const std::string& tag) {
  std::string tmpl = (TestTmpRoot() / (tag + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  return tmpl;
}

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "services") : path_(MakeUniqueDir(tag)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace lv::test
