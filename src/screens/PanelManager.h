// The screen manager of the "MainMenu" scene: six full-screen screens share one area and
// exactly one of them is the active screen, named by currentPanel. The screens' own show
// operations write currentPanel; the manager only hides and fades out.
//
// Screens make themselves known with RegisterScreen (their show, hide and fade-out
// operations); an operation on a screen that is not in the scene does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/engine/Behaviour.h"

namespace lv {

class Element;

class PanelManager : public Behaviour {
 public:
  enum class Panel : int32_t {
    Login = 0,
    Menu = 1,
    Invites = 2,
    Letters = 3,
    Friends = 4,
    Chat = 5,
    Shop = 6
  };

  struct ScreenOperations {
    std::function<void()> show;     // writes currentPanel, shows the root (see StandardShow)
    std::function<void()> hide;     // hides at once
    std::function<void()> fadeOut;  // what FadeOutActivePanel does for this screen
  };

  static PanelManager* Instance();

  Panel currentPanel = Panel::Login;

  // Hides at once, in this order, Menu, Invites, Letters, Friends, Shop, Chat.
  void HideAllPanels();
  // Hides at once the screen named by currentPanel (nothing for Login); currentPanel stays.
  void HideActivePanel();
  // Starts the fade-out of the screen named by currentPanel (nothing for Login).
  void FadeOutActivePanel();

  void RegisterScreen(Panel panel, ScreenOperations operations);
  void UnregisterScreen(Panel panel);
  bool HasScreen(Panel panel) const;
  // The screen's show operation; false when the screen is not in the scene.
  bool ShowScreen(Panel panel);

  // The show operation most screens share: currentPanel := panel, root shown, the foreground
  // cover brought to the front opaque and fading away.
  static void StandardShow(Panel panel, Element* root);
  // The fade-out most screens share: the foreground cover fades in; the screen stays shown.
  static void CoverFadeIn();

  static const char* Name(Panel panel);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::array<ScreenOperations, 7> screens_{};
  bool duplicate_ = false;
};

}  // namespace lv
