// The bridge between input fields and the system's text input (on-screen keyboard, IME).
// The sdl backend installs the real hooks; without them (null and offscreen) nothing happens.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"

namespace lv {

class TextInput {
 public:
  struct Hooks {
    std::function<void()> start;
    std::function<void()> stop;
    std::function<void(const Rect& screenRect)> setRect;  // where the candidate window goes
  };
  static void Install(Hooks hooks);
  static void Start();
  static void Stop();
  static void SetRect(const Rect& screenRect);
  static bool active();
  // Text being composed in the IME (not yet committed); the backend keeps it current.
  static const std::string& composition();
  static void SetComposition(std::string text);
};

}  // namespace lv
