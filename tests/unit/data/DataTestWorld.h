// A small stand-in for the global state the records read: a signed-in player, a token, the
// energy constants, the texts and a record of raised events and log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataEnvironment.h"
#include "data/DataPlayer.h"

namespace lv::test {

class DataTestWorld : public ::testing::Test {
 protected:
  DataPlayer me;
  std::optional<std::string> token = "token-1";
  int energyMax = 0;
  int energyChargeTime = 0;
  std::vector<std::string> events;
  std::vector<std::string> logLines;

  void SetUp() override {
    me.pid = "me";
    me.pn = "Me";
    me.level = 7;
    me.bio = "my bio";
    auto& hooks = DataEnvironment::hooks();
    hooks.signedInPlayer = [this] { return &me; };
    hooks.facebookAccessToken = [this] { return token; };
    hooks.raiseEvent = [this](const std::string& name) { events.push_back(name); };
    hooks.energyMax = [this] { return energyMax; };
    hooks.energyChargeTime = [this] { return energyChargeTime; };
    hooks.text = [](const std::string& key) {
      return key == "BOARD_TITLE_FIRST" ? std::string("First Move") : "?" + key;
    };
    hooks.log = [this](std::string_view line) { logLines.emplace_back(line); };
  }
  void TearDown() override { DataEnvironment::hooks() = {}; }

  bool Logged(const std::string& part) const {
    for (const auto& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace lv::test
