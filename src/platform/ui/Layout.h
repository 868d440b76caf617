// Layout components that set their children's or their own rect each frame (in LateUpdate, so
// the frame is drawn with the final layout; SetLayout() applies at once).
//
// GridLayoutGroup: active children in cells of cellSize, left to right and row by row from the
// upper left, with spacing and padding; the block is placed in the rect by childAlignment.
// AspectRatioFitter: keeps the element at aspectRatio (width / height).
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Text.h"

namespace lv {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Behaviour {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Padding padding;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Columns and rows the active children take at the current size.
  void gridSize(int& columns, int& rows) const;
  void SetLayout();
  void LateUpdate() override { SetLayout(); }
  // Follows changes that other code makes, in the frame it makes them.
  bool NeedsEveryFrame() const override { return false; }
  void OnEnable() override { SetLayout(); }
};

class AspectRatioFitter : public Behaviour {
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;

  void SetLayout();
  void LateUpdate() override { SetLayout(); }
  // Follows changes that other code makes, in the frame it makes them.
  bool NeedsEveryFrame() const override { return false; }
  void OnEnable() override { SetLayout(); }
};

}  // namespace lv
