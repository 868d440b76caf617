// The top bar of the lobby scene: level, experience, gold, gems and energy with the time to
// the next energy point. The energy counter is recomputed once per second.
#pragma once

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/engine/Behaviour.h"

namespace lv {

class Text;

class PanelHandlerTop : public Behaviour {
 public:
  static PanelHandlerTop* Instance();

  Text* experience = nullptr;
  Text* gold = nullptr;
  Text* gem = nullptr;
  Text* level = nullptr;
  Text* energy = nullptr;
  Text* energyRemaining = nullptr;
  float elapsed = 1;  // seconds since the last energy tick; 1 so that the first frame ticks

  // Level, experience ("MAX" from level 50), gold and gems from the player record.
  void SetValues();
  // Energy and the time to the next point ("MAX" when full), from the player record.
  void UpdateEnergyCounter();

  // "M:SS" with unpadded minutes (4:05, 12:30, 0:09).
  static std::string FormatRemaining(int seconds);
  static constexpr int kMaxLevel = 50;

  // The counter asks for the frames of its ticks (see Update).
  bool NeedsEveryFrame() const override { return false; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Every change of the player record ("UPDATE_TOP") redraws the bar at once.
  void Redraw();
  bool duplicate_ = false;
  std::vector<Subscription> subscriptions_;  // the player record's changes, while enabled
};

}  // namespace lv
