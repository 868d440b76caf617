// Sizes the cells of a grid container so that `col` × `row` cells fill it.
#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"

namespace lv {

class GridLayoutGroup;

class DynamicGrid : public Behaviour {
 public:
  GridLayoutGroup* grid = nullptr;  // on the same element unless set
  // Cell size := (width / col − horizontal spacing, height / row − vertical spacing).
  void SetColRowCount(int32_t col, int32_t row);
};

}  // namespace lv
