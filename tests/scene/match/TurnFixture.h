// An engine on a stepped clock holding the global state with a signed-in player and a board,
// plus the text table; scenes of the tests are built on top of it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/DataBoard.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace lv::test {

class TurnFixture : public ::testing::Test {
 protected:
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  std::shared_ptr<DataPlayer> me = std::make_shared<DataPlayer>();
  std::shared_ptr<DataBoard> board = std::make_shared<DataBoard>();
  double now = 0;  // seconds since the scene was loaded

  // Loads a scene holding the global state and whatever `build` adds.
  void Load(const std::function<void(Element&)>& build) {
    ResetAllSingletonsForTesting();
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    SceneManager::Register("Turn", [build](Element& root) {
      root.AddChild("GlobalData")->add<GlobalData>();
      build(root);
    });
    SceneManager::LoadScene("Turn");
    ASSERT_NE(GlobalData::Instance(), nullptr);
    me->pid = "me";
    me->pn = "Me";
    me->level = 7;
    me->expCurrent = 10;
    me->expLimit = 100;
    me->recycle = 4;
    GlobalData::Instance()->player = me;
    GlobalData::Instance()->board = board;
    GlobalData::currentLanguage = "en";
    ASSERT_TRUE(Localization::Init());
    Constants::ResetToDefaults();
    engine->advance(0.02);  // Start of every behaviour
    now = 0;
  }

  // Runs frames of 0.05 s until `t` seconds have passed since the last Mark().
  void RunUntil(double t) {
    while (now + 1e-9 < t) {
      engine->advance(0.05);
      now += 0.05;
    }
  }
  void Mark() { now = 0; }

  void TearDown() override {
    engine.reset();
    GlobalData::currentLanguage = "en";
    ResetAllSingletonsForTesting();
  }
};

}  // namespace lv::test
