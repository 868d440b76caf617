// ButtonTint: colours a button's graphic by state — normal, hover, pressed, disabled — as a
// multiplier over the graphic's own colour, easing between states over fadeDuration seconds.
// Put it on the element that has the engine's Button; target defaults to its Image.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"

namespace lv {

class TintTarget;

class ButtonTint : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;
  TintTarget* target = nullptr;

  State state() const;
  Color current() const { return current_; }

  void Start() override;
  void Update() override;
  // While the colour eases towards the state's.
  bool NeedsEveryFrame() const override { return current_ != wanted(); }
  void OnPointerEnter(PointerEventData&) override { hover_ = true; }
  void OnPointerExit(PointerEventData&) override { hover_ = false; }
  void OnDisable() override;

 private:
  Color wanted() const;
  bool hover_ = false;
  Color current_{1, 1, 1, 1};
};

}  // namespace lv
