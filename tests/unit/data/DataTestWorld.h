// The global state the records read, set up for one test: a signed-in player, a social-network
// token, the energy constants, the text table, and a record of raised events and log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Utility.h"
#include "data/DataEnvironment.h"
#include "data/DataPlayer.h"

namespace lv::test {

class DataTestWorld : public ::testing::Test {
 protected:
  DataPlayer me;
  std::vector<std::string> events;
  std::vector<std::string> logLines;

  void SetUp() override {
    me.pid = "me";
    me.pn = "Me";
    me.level = 7;
    me.bio = "my bio";
    GlobalData::facebookAccessToken = "token-1";
    GlobalData::currentLanguage = "en";
    ASSERT_TRUE(Localization::Init());
    Constants::ResetToDefaults();
    EventManager::StartListening(ClientAction::UPDATE_TOP_PANEL().Value, Listener());
    auto& hooks = DataEnvironment::hooks();
    hooks.signedInPlayer = [this] { return &me; };
    hooks.log = [this](std::string_view line) { logLines.emplace_back(line); };
  }
  void TearDown() override {
    EventManager::StopListening(ClientAction::UPDATE_TOP_PANEL().Value, Listener());
    DataEnvironment::hooks() = {};
    GlobalData::facebookAccessToken.clear();
    GlobalData::currentLanguage = "en";
    Constants::ResetToDefaults();
    Utility::SetClockForTesting({});
  }

  // Fixes the device clock for the rest of the test.
  static void SetNow(double seconds) {
    Utility::SetClockForTesting([seconds] { return seconds; });
  }

  bool Logged(const std::string& part) const {
    for (const auto& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  EventListener Listener() {
    return EventListener(this, "record",
                         [this] { events.push_back(ClientAction::UPDATE_TOP_PANEL().Value); });
  }
};

}  // namespace lv::test
