/*
 * Works out a button's state on each update, looks up the colour for it and moves current_ towards
 * that colour, passing every step to the target. Start takes the state's colour at once, without a
 * fade, and OnDisable goes back to the normal one.
 */
#include "platform/ui/ButtonTint.h"

#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/TintTarget.h"

namespace lv {

// The order sets the priority: disabled beats pressed, and pressed beats hover. Without a Button
// only hover counts.
ButtonTint::State ButtonTint::state() const {
  const Button* b = get<Button>();
  if (b && !b->IsInteractable()) return State::Disabled;
  if (b && b->isPressed()) return State::Pressed;
  return hover_ ? State::Highlighted : State::Normal;
}

Color ButtonTint::wanted() const {
  switch (state()) {
    case State::Disabled:
      return disabledColor;
    case State::Pressed:
      return pressedColor;
    case State::Highlighted:
      return highlightedColor;
    case State::Normal:
      break;
  }
  return normalColor;
}

void ButtonTint::Start() {
  if (!target) target = get<Image>();
  current_ = wanted();
  if (target) target->setStateTint(current_);
}

void ButtonTint::Update() {
  const Color want = wanted();
  if (current_ == want) return;
  // A frame of 0.02 s with a fade of 0.1 s covers 0.2 of the remaining distance, so steps shrink
  // towards the end. The first case avoids dividing by zero.
  const float t = fadeDuration <= 0 ? 1.f : std::min(1.f, Time::unscaledDeltaTime() / fadeDuration);
  current_ = Color::Lerp(current_, want, t);
  // Snap once close, so the colour settles exactly.
  if (std::abs(current_.r - want.r) + std::abs(current_.g - want.g) + std::abs(current_.b - want.b) +
          std::abs(current_.a - want.a) <
      0.01f)
    current_ = want;
  if (target) target->setStateTint(current_);
}

void ButtonTint::OnDisable() {
  // Otherwise the button could come back highlighted when enabled again.
  hover_ = false;
  current_ = normalColor;
  if (target) target->setStateTint(current_);
}

}  // namespace lv
