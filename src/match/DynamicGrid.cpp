/*
 * Divides the element's present size among the given columns and rows, fixes the column count and
 * lays the grid out at once.
 */
#include "match/DynamicGrid.h"

#include "platform/engine/Element.h"
#include "platform/ui/Layout.h"

namespace lv {

void DynamicGrid::SetColRowCount(int32_t col, int32_t row) {
  if (col <= 0 || row <= 0) return;
  GridLayoutGroup* g = grid ? grid : get<GridLayoutGroup>();
  if (!g) return;
  const Vec2 size = element()->size();
  // A width of 600, 12 columns and a spacing of 2 give 600 / 12 - 2 = 48.
  g->cellSize = {size.x / static_cast<float>(col) - g->spacing.x,
                 size.y / static_cast<float>(row) - g->spacing.y};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = col;
  g->SetLayout();
}

}  // namespace lv
