/*
 * Works out the rects for a grid of children and for an element held to an aspect ratio, from
 * sizes read at the time of the call. The grid's SetLayout first gets its column and row counts
 * from gridSize, then places the whole block, then each cell. Both write straight into the rect
 * transforms and keep no state, so a repeated call starts afresh.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Element.h"

namespace lv {

void GridLayoutGroup::gridSize(int& cols, int& rows) const {
  int n = 0;
  if (element())
    for (size_t i = 0; i < element()->childCount(); ++i) n += element()->child(i)->activeSelf() ? 1 : 0;
  const Vec2 size = element() ? element()->size() : Vec2{};
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
    rows = std::max(1, (n + cols - 1) / cols);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    cols = std::max(1, (n + rows - 1) / rows);
  } else {
    // One extra spacing is added because the last cell has no gap after it: 320 wide with cells of
    // 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps float rounding from losing a
    // column that just fits.
    const float avail = size.x - padding.left - padding.right + spacing.x;
    cols = cellSize.x + spacing.x > 0
               ? std::max(1, static_cast<int>(std::floor(avail / (cellSize.x + spacing.x) + 0.001f)))
               : 1;
    // Capped at the active children, so alignment centres the cells in use and not a wider,
    // half-empty block.
    cols = std::max(1, std::min(cols, std::max(1, n)));
    rows = std::max(1, (n + cols - 1) / cols);
  }
}

void GridLayoutGroup::SetLayout() {
  Element* e = element();
  if (!e) return;
  int cols = 1, rows = 1;
  gridSize(cols, rows);
  const Vec2 size = e->size();
  const float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  const int ha = static_cast<int>(childAlignment) % 3, va = static_cast<int>(childAlignment) / 3;
  const float freeW = size.x - padding.left - padding.right - blockW;
  const float freeH = size.y - padding.top - padding.bottom - blockH;
  const float x0 = padding.left + freeW * (ha * 0.5f);
  const float y0 = padding.top + freeH * (va * 0.5f);
  int k = 0;
  for (size_t i = 0; i < e->childCount(); ++i) {
    Element* c = e->child(i);
    if (!c->activeSelf()) continue;
    const int col = k % cols, row = k / cols;
    ++k;
    c->rt.anchorMin = c->rt.anchorMax = {0, 1};
    c->rt.sizeDelta = cellSize;
    const float x = x0 + col * (cellSize.x + spacing.x);
    const float y = y0 + row * (cellSize.y + spacing.y);
    // y runs downward from the top edge, hence the minus; a 100 x 100 first cell with a centred
    // pivot lands at {50, -50}.
    c->rt.anchoredPosition = {x + cellSize.x * c->rt.pivot.x, -(y + cellSize.y * (1 - c->rt.pivot.y))};
  }
}

void AspectRatioFitter::SetLayout() {
  Element* e = element();
  if (!e || aspectRatio <= 0) return;
  switch (aspectMode) {
    case AspectMode::None:
      return;
    case AspectMode::WidthControlsHeight:
      e->SetSizeWithCurrentAnchors(1, e->size().x / aspectRatio);
      return;
    case AspectMode::HeightControlsWidth:
      e->SetSizeWithCurrentAnchors(0, e->size().y * aspectRatio);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      if (!e->parent()) return;
      const Vec2 p = e->parent()->size();
      if (p.x <= 0 || p.y <= 0) return;
      Vec2 s{p.x, p.x / aspectRatio};
      const bool tooTall = s.y > p.y;
      // Starts from the parent's full width and switches to its full height when that suits the
      // mode. For a 400 x 300 parent and ratio 2, 400 x 200 is not too tall: FitInParent keeps it,
      // EnvelopeParent takes 600 x 300.
      if ((aspectMode == AspectMode::FitInParent) == tooTall) s = {p.y * aspectRatio, p.y};
      e->rt.anchorMin = {0, 0};
      e->rt.anchorMax = {1, 1};
      e->rt.anchoredPosition = {};
      e->rt.sizeDelta = s - p;
      return;
    }
  }
}

}  // namespace lv
