#include "screens/PanelHandler.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Tween.h"

namespace lv {

CanvasGroup* PanelFader::group() {
  if (panelBase == nullptr) return nullptr;
  if (auto* g = panelBase->get<CanvasGroup>()) return g;
  return panelBase->add<CanvasGroup>();
}

void PanelFader::Start() {
  // A caller may have opened the panel before its first frame; that request wins.
  if (fadeRequested_) return;
  if (CanvasGroup* g = group()) g->interactable = false;
}

void PanelFader::FadeInPanels() {
  CanvasGroup* g = group();
  if (g == nullptr) return;
  fadeRequested_ = true;
  closing_ = false;
  panelBase->SetActive(true);
  // A fade still running (a fade-out whose end would hide the root) stops where it is.
  DOKill(g);
  if (skipAnimation) {
    g->interactable = true;
    g->alpha = 1;
  } else {
    g->interactable = false;
    g->alpha = 0;
    DOFade(g, 1, animationDuration)->OnComplete(Bind(this, &PanelFader::FadeInEnd));
  }
  if (element() != nullptr) element()->SetAsLastSibling();
}

void PanelFader::FadeOutPanels() {
  CanvasGroup* g = group();
  if (g == nullptr) return;
  fadeRequested_ = true;
  closing_ = true;
  panelBase->SetActive(true);
  g->interactable = false;
  DOKill(g);
  if (skipAnimation) {
    g->alpha = 0;
    HidePanel();
  } else {
    DOFade(g, 0, animationDuration)->OnComplete(Bind(this, &PanelFader::HidePanel));
  }
}

void PanelFader::OpenFaded() {
  ++openings_;
  if (CanvasGroup* g = group()) {
    panelBase->SetActive(true);
    g->alpha = 0;
  }
  FadeInPanels();
}

void PanelFader::RunThenClose(std::function<void()> action) {
  const unsigned before = openings_;
  if (action) action();
  if (openings_ == before) FadeOutPanels();
}

void PanelFader::FadeInEnd() {
  if (CanvasGroup* g = group()) g->interactable = true;
}

void PanelFader::FadeOutEnd() { HidePanel(); }

void PanelFader::HidePanel() {
  closing_ = false;
  if (panelBase != nullptr) panelBase->SetActive(false);
}

}  // namespace lv
