// What ButtonTint colours: a multiplier on top of a graphic's own colour, so that the game's
// colours (a selected tile, a theme colour) survive hover and press tints.
#pragma once

#include "platform/engine/Math.h"

namespace lv {

class TintTarget {
 public:
  virtual ~TintTarget() = default;
  virtual void setStateTint(Color c) = 0;
};

}  // namespace lv
