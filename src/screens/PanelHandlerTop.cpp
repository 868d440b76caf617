#include "screens/PanelHandlerTop.h"

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

DataPlayer* Player() {
  GlobalData* g = GlobalData::Instance();
  return g != nullptr ? g->player.get() : nullptr;
}

void Write(Text* t, const std::string& value) {
  if (t != nullptr) t->text = value;
}

}  // namespace

PanelHandlerTop* PanelHandlerTop::Instance() { return SingleInstance<PanelHandlerTop>::Get(); }

void PanelHandlerTop::Awake() {
  if (!SingleInstance<PanelHandlerTop>::Claim(this)) duplicate_ = true;
}

void PanelHandlerTop::OnDestroy() {
  // A duplicate never got the slot, so it must not release the one in use.
  if (!duplicate_) SingleInstance<PanelHandlerTop>::Release(this);
}

void PanelHandlerTop::Start() {
  if (!duplicate_) SetValues();
}

void PanelHandlerTop::OnEnable() {
  if (!duplicate_)
    subscriptions_.push_back(EventManager::Subscribe(ClientAction::UPDATE_TOP_PANEL().Value,
                                                     EventListener::Of(this, &PanelHandlerTop::Redraw)));
}

void PanelHandlerTop::OnDisable() { subscriptions_.clear(); }

void PanelHandlerTop::Redraw() {
  SetValues();
  UpdateEnergyCounter();
}

std::string PanelHandlerTop::FormatRemaining(int seconds) {
  if (seconds < 0) seconds = 0;
  const int minutes = seconds / 60;
  const int rest = seconds % 60;
  // The extra zero pads single-digit seconds: 65 gives "1:05", 600 gives "10:00", and a negative
  // time gives "0:00".
  return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void PanelHandlerTop::SetValues() {
  DataPlayer* p = Player();
  if (p == nullptr) return;
  if (experience == nullptr && gold == nullptr && gem == nullptr && level == nullptr) return;
  Write(experience, p->level >= kMaxLevel
                        ? std::string("MAX")
                        : std::to_string(p->expCurrent) + "/" + std::to_string(p->expLimit));
  Write(gold, std::to_string(p->gold));
  Write(gem, std::to_string(p->gem));
  Write(level, std::to_string(p->level));
}

void PanelHandlerTop::UpdateEnergyCounter() {
  DataPlayer* p = Player();
  // Without a player the energy texts are blanked, whereas SetValues leaves its texts as they
  // were.
  if (p == nullptr) {
    Write(energy, "");
    Write(energyRemaining, "");
    return;
  }
  // Called before energy and energyTime are read, so that the texts show its result.
  p->UpdateEnergyState();
  Write(energy, std::to_string(p->energy));
  Write(energyRemaining,
        p->energy == Constants::ENERGY_MAX ? std::string("MAX") : FormatRemaining(p->energyTime));
}

void PanelHandlerTop::Update() {
  if (duplicate_) return;
  // A long frame catches up the ticks it missed.
  while (elapsed >= 1) {
    elapsed -= 1;
    UpdateEnergyCounter();
  }
  elapsed += Time::deltaTime();
  // A full energy has nothing to count down: the ticks wait for a frame that runs anyway (the
  // energy only drops in one, by a play or the server's word).
  DataPlayer* p = Player();
  if (p == nullptr || p->energy >= Constants::ENERGY_MAX) return;
  // The loop sleeps between ticks: wake it for the frame that completes the second, and for
  // the one after, which ticks.
  if (Engine* e = Engine::current()) e->RequestFrame(elapsed >= 1 ? 0 : 1 - elapsed);
}

}  // namespace lv
