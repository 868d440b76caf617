// The client's folders (config, data, cache, resources) in a fresh temporary place for one test,
// named after the test so that the tests of a suite can run in parallel. Restore() puts the
// previous folders back and removes the place.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/services/Folders.h"
#include "support/TempDir.h"

namespace lv {

class TempAppFolders {
 public:
  void Create(const std::string& tag) {
    namespace fs = std::filesystem;
    root_ = test::TestTmpRoot() / (tag + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    Folders folders{root_ / "config", root_ / "data", root_ / "cache", root_ / "resources"};
    for (const auto& dir : {folders.config, folders.data, folders.cache, folders.resources})
      fs::create_directories(dir);
    saved_ = AppFolders();
    SetAppFolders(folders);
  }
  void Restore() {
    SetAppFolders(saved_);
    std::filesystem::remove_all(root_);
  }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path resources() const { return root_ / "resources"; }

 private:
  std::filesystem::path root_;
  Folders saved_;
};

}  // namespace lv
