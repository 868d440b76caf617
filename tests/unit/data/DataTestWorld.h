// The global state the records read, set up for one test: an engine holding the global state
// with a signed-in player, a social-network token, the text table, default constants, the
// UPDATE_TOP events raised, and the client log written to a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "data/DataPlayer.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace lv::test {

class DataTestWorld : public ::testing::Test {
 protected:
  std::shared_ptr<DataPlayer> me = std::make_shared<DataPlayer>();
  std::vector<std::string> events;

  void SetUp() override {
    ResetAllSingletonsForTesting();
    engine_ = std::make_unique<Engine>();
    ASSERT_TRUE(engine_->start());
    SceneManager::Register("Data", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    SceneManager::LoadScene("Data");
    ASSERT_NE(GlobalData::Instance(), nullptr);
    me->pid = "me";
    me->pn = "Me";
    me->level = 7;
    me->bio = "my bio";
    GlobalData::Instance()->player = me;
    GlobalData::facebookAccessToken = "token-1";
    GlobalData::currentLanguage = "en";
    ASSERT_TRUE(Localization::Init());
    Constants::ResetToDefaults();
    EventManager::StartListening(ClientAction::UPDATE_TOP_PANEL().Value, Listener());

    logFile_ = TestTmpRoot() / "data" /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
    std::filesystem::create_directories(logFile_.parent_path());
    std::filesystem::remove(logFile_);
    log::Init(log::LogOptions{true, logFile_.string(), "debug"});
  }

  void TearDown() override {
    log::Init(log::LogOptions{});
    EventManager::StopListening(ClientAction::UPDATE_TOP_PANEL().Value, Listener());
    GlobalData::facebookAccessToken.clear();
    GlobalData::currentLanguage = "en";
    Constants::ResetToDefaults();
    Utility::SetClockForTesting({});
    engine_.reset();
    ResetAllSingletonsForTesting();
  }

  // Fixes the device clock for the rest of the test.
  static void SetNow(double seconds) {
    Utility::SetClockForTesting([seconds] { return seconds; });
  }

  bool Logged(const std::string& part) const {
    log::Flush();
    return files::ReadFile(logFile_).value_or("").find(part) != std::string::npos;
  }

 private:
  EventListener Listener() {
    return EventListener(this, "record",
                         [this] { events.push_back(ClientAction::UPDATE_TOP_PANEL().Value); });
  }

  std::unique_ptr<Engine> engine_;
  std::filesystem::path logFile_;
};

}  // namespace lv::test
