// One press of a paid button: a second tap within kSamePressSeconds of the tap it follows is the
// same press (the common guard against a finger's double tap), so a price is never paid twice
// by one press. A tap after the pause counts again.
#pragma once

#include "platform/engine/Time.h"

namespace lv {

class OnePress {
 public:
  static constexpr double kSamePressSeconds = 0.3;

  // True for a new press; false for a tap that belongs to the press before.
  bool Accept() {
    const double now = Time::realtimeSinceStartup();
    if (accepted_ && now - last_ < kSamePressSeconds) return false;
    accepted_ = true;
    last_ = now;
    return true;
  }

 private:
  bool accepted_ = false;
  double last_ = 0;
};

}  // namespace lv
