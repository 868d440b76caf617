// Base of most screens and popups: a root element (panelBase, with a CanvasGroup) that fades
// in and out. A root fading in does not accept touches until the fade has completed; a root
// fading out stops accepting them at once.
//
// The operations are deliberately not virtual: a screen that needs another behaviour declares
// its own operation of the same name. A derived Start() must call PanelFader::Start().
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"

namespace lv {

class CanvasGroup;

// The fade behaviour shared by PanelHandler and PopupBasic.
class PanelFader : public Behaviour {
 public:
  Element* panelBase = nullptr;
  float animationDuration = 0.5f;  // seconds
  bool skipAnimation = false;      // fades happen at once

  // Shows the root and fades it in (at once with skipAnimation); then moves this controller's
  // element in front of its siblings.
  void FadeInPanels();
  // Shows the root, makes it not interactable and fades it out; hidden at the end.
  void FadeOutPanels();
  void FadeInEnd();   // root interactable
  void FadeOutEnd();  // HidePanel
  void HidePanel();   // root hidden at once

  // Shows the root at opacity 0 and fades it in; counts as an opening for RunThenClose.
  void OpenFaded();
  // Runs `action` (a copy: it may open this panel again and so replace its owner's stored
  // action), then fades out unless the action opened this panel again.
  void RunThenClose(std::function<void()> action);

  // The root's group (created when the layout gave none).
  CanvasGroup* group();
  bool isShown() const { return panelBase != nullptr && panelBase->activeSelf(); }
  // Fading out: still drawn, but on its way out (what it leads to is what counts now).
  bool isClosing() const { return isShown() && closing_; }

 protected:
  // The root is not interactable when first started (unless a fade was already asked for).
  void Start() override;
  // True once FadeInPanels or FadeOutPanels ran.
  bool fadeRequested() const { return fadeRequested_; }

 private:
  bool fadeRequested_ = false;
  bool closing_ = false;
  unsigned openings_ = 0;
};

class PanelHandler : public PanelFader {};

// The usual tree of a fading screen or popup: `name` under `parent` (stretched) holds the
// controller T, and its child "Panel" (stretched, with a CanvasGroup) is T's panelBase.
template <class T>
T* AddFadingScreen(Element& parent, const std::string& name) {
  Element* holder = parent.AddChild(name);
  holder->stretch();
  T* controller = holder->add<T>();
  Element* base = holder->AddChild("Panel");
  base->stretch();
  base->add<CanvasGroup>();
  controller->panelBase = base;
  return controller;
}

}  // namespace lv
