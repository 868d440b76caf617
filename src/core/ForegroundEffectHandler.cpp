#include "core/ForegroundEffectHandler.h"

#include "core/Singleton.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Tween.h"

namespace lv {

ForegroundEffectHandler* ForegroundEffectHandler::Instance() {
  return SingleInstance<ForegroundEffectHandler>::Get();
}

void ForegroundEffectHandler::Awake() { duplicate_ = !SingleInstance<ForegroundEffectHandler>::Claim(this); }

void ForegroundEffectHandler::Start() {
  if (duplicate_) return;
  SingleInstance<ForegroundEffectHandler>::Claim(this);
  // Put away unless a screen's Start, which may run first, already asked for the cover.
  if (!used_) DeactivatePanel();
}

void ForegroundEffectHandler::ActivatePanel() {
  used_ = true;
  if (panelForeground == nullptr || panelBase == nullptr) return;
  if (Element* parent = panelBase->parent(); parent != nullptr && panelForeground->parent() != parent) {
    panelForeground->SetParent(parent, false);
  }
  panelForeground->SetActive(true);
  panelForeground->SetAsLastSibling();
}

void ForegroundEffectHandler::DeactivatePanel() {
  if (panelForeground == nullptr) return;
  if (panelBase != nullptr && panelForeground->parent() != panelBase)
    panelForeground->SetParent(panelBase, false);
  panelForeground->SetActive(false);
}

void ForegroundEffectHandler::FadeInPanels() { fadeCover(0, 1, false); }

void ForegroundEffectHandler::FadeOutPanels() { fadeCover(1, 0, true); }

void ForegroundEffectHandler::fadeCover(float from, float to, bool deactivateAtEnd) {
  used_ = true;
  if (panelForeground == nullptr) return;
  // A fade in progress stops where it is: a fade-out started during a fade-in begins at 1,
  // and a fade-out's end no longer hides a cover that is fading in again.
  TweenPtr tween;
  if (auto* graphic = panelForeground->get<Graphic>()) {
    DOKill(static_cast<ColorTarget*>(graphic));
    setCoverAlpha(from);
    tween = DOFade(static_cast<ColorTarget*>(graphic), to, kFadeSeconds);
  } else {
    auto* group = panelForeground->get<CanvasGroup>();
    if (group == nullptr) group = panelForeground->add<CanvasGroup>();
    DOKill(group);
    setCoverAlpha(from);
    tween = DOFade(group, to, kFadeSeconds);
  }
  tween->SetEase(Ease::Linear);
  if (deactivateAtEnd) tween->OnComplete(Bind(this, &ForegroundEffectHandler::DeactivatePanel));
}

float ForegroundEffectHandler::coverAlpha() const {
  if (panelForeground == nullptr) return 0;
  if (auto* graphic = panelForeground->get<Graphic>()) return graphic->color.a;
  if (auto* group = panelForeground->get<CanvasGroup>()) return group->alpha;
  return 1;
}

void ForegroundEffectHandler::setCoverAlpha(float a) {
  if (auto* graphic = panelForeground->get<Graphic>()) {
    graphic->color.a = a;
  } else if (auto* group = panelForeground->get<CanvasGroup>()) {
    group->alpha = a;
  }
}

}  // namespace lv
