// Turns the device back key (Escape) into navigation, in every scene:
//   "Login"     quit;
//   "MainMenu"  on the lobby the quit question, on the chat back to the friends list, on the
//               other screens back to the lobby, nothing before the first screen showed;
//   "Game"      the question whether to return to the lobby, unless the board screen takes
//               the press first (its keyboard play returns the tiles laid on the board).
// A long-lived single instance (Instance() creates it and keeps it across scene loads).
#pragma once

#include <functional>

#include "core/Singleton.h"
#include "screens/Popups.h"

namespace lv {

class BackButtonHandler : public Singleton<BackButtonHandler> {
 public:
  // What one press of the back key does in the active scene.
  void HandleBack();

  struct Hooks {
    // A screen that lies over the scene's own (the shop) takes the press first; true when it did.
    std::function<bool()> overlayBack;
    // The popups of the scene on display, where the quit and leave questions are asked; the
    // scene assembly sets them with the scene's popups (unset: nothing is asked).
    Popups popups;
  };
  static Hooks& hooks();

  // Set by the scene "Game" while it lives: true when it used the press itself.
  static std::function<bool()>& gameTakesBack();

  // Only a key press, which wakes the frame loop, makes it act.
  bool NeedsEveryFrame() const override { return false; }

 protected:
  void Update() override;
};

// Whether the back key finds `screen` on display: shown, and not fading out (a press during
// that fade is for what the fade leads to, the screen or popup under it).
template <class Screen>
bool ShownForBack(const Screen* screen) {
  if (!screen || !screen->isShown()) return false;
  if constexpr (requires { screen->isClosing(); }) return !screen->isClosing();
  return true;
}

// For an overlayBack hook: when `screen` is on display, the back key does what `close` (the
// handler of one of its buttons) does; true when it did.
template <class Screen, class Close>
bool CloseIfShown(Screen* screen, Close close) {
  if (!ShownForBack(screen)) return false;
  (screen->*close)();
  return true;
}

}  // namespace lv
