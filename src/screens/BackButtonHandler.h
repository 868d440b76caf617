// Turns the device back key (Escape) into navigation, in every scene:
//   "Login"     quit;
//   "MainMenu"  on the lobby the quit question, on the chat back to the friends list, on the
//               other screens back to the lobby, nothing before the first screen showed;
//   "Game"      the question whether to return to the lobby.
// A long-lived single instance (Instance() creates it and keeps it across scene loads).
#pragma once

#include <functional>

#include "core/Singleton.h"

namespace lv {

class BackButtonHandler : public Singleton<BackButtonHandler> {
 public:
  // What one press of the back key does in the active scene.
  void HandleBack();

  struct Hooks {
    // A screen that lies over the scene's own (the shop) takes the press first; true when it did.
    std::function<bool()> overlayBack;
  };
  static Hooks& hooks();

 protected:
  void Update() override;
};

}  // namespace lv
