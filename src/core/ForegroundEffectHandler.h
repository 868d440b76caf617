// The full-screen cover that fades screens in and out. One per scene that uses it; the
// scene's cover registers itself as Instance() when the scene starts.
//
// The usual pair is ActivatePanel() then FadeOutPanels(): the cover comes to the front
// opaque and fades away in 1 s, revealing the new screen.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"

namespace lv {

class ForegroundEffectHandler : public Behaviour {
 public:
  static ForegroundEffectHandler* Instance();

  Element* panelBase = nullptr;        // the scene's root panel
  Element* panelForeground = nullptr;  // the cover; its Graphic's (or CanvasGroup's) opacity fades

  static constexpr float kFadeSeconds = 1.0f;

  // Moves the cover next to panelBase (under its parent), shows it and puts it in front.
  void ActivatePanel();
  // Opacity 0, then to 1 in 1 s, linearly: the screen vanishes under the cover.
  void FadeInPanels();
  // Opacity 1, then to 0 in 1 s, linearly, then DeactivatePanel: the screen comes into view.
  void FadeOutPanels();
  // Puts the cover back under panelBase and hides it.
  void DeactivatePanel();

  float coverAlpha() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void setCoverAlpha(float a);
  void fadeCover(float from, float to, bool deactivateAtEnd);
  bool duplicate_ = false;
  bool used_ = false;  // shown or faded since it was made
};

}  // namespace lv
