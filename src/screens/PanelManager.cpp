/*
 * Keeps a table of screen operations indexed by panel and runs them on request. A screen registers
 * its functions, ShowScreen calls its show, and that may go through StandardShow, which records
 * the panel in currentPanel. HideActivePanel and FadeOutActivePanel later read currentPanel to
 * pick the table entry. Run skips empty functions, which lets the hide calls go over unregistered
 * slots.
 */
#include "screens/PanelManager.h"

#include "core/ForegroundEffectHandler.h"
#include "core/Singleton.h"
#include "platform/engine/Element.h"

namespace lv {
namespace {

size_t Index(PanelManager::Panel p) { return static_cast<size_t>(p); }

void Run(const std::function<void()>& fn) {
  if (fn) fn();
}

}  // namespace

PanelManager* PanelManager::Instance() { return SingleInstance<PanelManager>::Get(); }

void PanelManager::Awake() {
  // A refused claim marks this object, so that OnDestroy does not release an instance it never
  // held.
  if (!SingleInstance<PanelManager>::Claim(this)) duplicate_ = true;
}

void PanelManager::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelManager>::Release(this);
}

const char* PanelManager::Name(Panel panel) {
  switch (panel) {
    case Panel::Login:
      return "Login";
    case Panel::Menu:
      return "Menu";
    case Panel::Invites:
      return "Invites";
    case Panel::Letters:
      return "Letters";
    case Panel::Friends:
      return "Friends";
    case Panel::Chat:
      return "Chat";
    case Panel::Shop:
      return "Shop";
  }
  return "?";
}

void PanelManager::RegisterScreen(Panel panel, ScreenOperations operations) {
  // Login is the state with no screen, so its slot stays empty.
  if (panel == Panel::Login) return;
  screens_[Index(panel)] = std::move(operations);
}

void PanelManager::UnregisterScreen(Panel panel) { screens_[Index(panel)] = {}; }

bool PanelManager::HasScreen(Panel panel) const {
  // The show function decides: a screen registered with just a hide counts as absent here, yet
  // HideAllPanels still hides it.
  return panel != Panel::Login && static_cast<bool>(screens_[Index(panel)].show);
}

bool PanelManager::ShowScreen(Panel panel) {
  if (!HasScreen(panel)) return false;
  // Copied: a show operation may register or unregister screens.
  auto show = screens_[Index(panel)].show;
  show();
  return true;
}

void PanelManager::HideAllPanels() {
  // The temporary copy lives until the hide returns, so a hide that unregisters its own screen
  // does not destroy the function while it runs.
  for (Panel p : {Panel::Menu, Panel::Invites, Panel::Letters, Panel::Friends, Panel::Shop, Panel::Chat})
    Run(ScreenOperations(screens_[Index(p)]).hide);
}

void PanelManager::HideActivePanel() {
  if (currentPanel == Panel::Login) return;
  Run(ScreenOperations(screens_[Index(currentPanel)]).hide);
}

void PanelManager::FadeOutActivePanel() {
  if (currentPanel == Panel::Login) return;
  Run(ScreenOperations(screens_[Index(currentPanel)]).fadeOut);
}

void PanelManager::StandardShow(Panel panel, Element* root) {
  if (PanelManager* m = Instance()) m->currentPanel = panel;
  if (ForegroundEffectHandler* cover = ForegroundEffectHandler::Instance()) {
    cover->ActivatePanel();
    cover->FadeOutPanels();
  }
  if (root) root->SetActive(true);
}

void PanelManager::CoverFadeIn() {
  if (ForegroundEffectHandler* cover = ForegroundEffectHandler::Instance()) {
    cover->ActivatePanel();
    cover->FadeInPanels();
  }
}

}  // namespace lv
