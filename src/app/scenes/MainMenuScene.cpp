#include "app/scenes/MainMenuScene.h"

#include <vector>

#include "app/scenes/EconomyScreens.h"
#include "app/scenes/LoginScene.h"
#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "match/PanelHandlerLetters.h"
#include "net/Requester.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Browser.h"
#include "screens/PanelHandlerBottom.h"
#include "screens/PanelHandlerBottomLayout.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelHandlerTopLayout.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelManager.h"
#include "words/Dictionary.h"

namespace lv::app {
namespace {

std::vector<MainMenuScreenBuilder>& Builders() {
  static std::vector<MainMenuScreenBuilder> builders;
  return builders;
}

// Makes `screen`'s show, hide and fade-out the manager's operations for `panel`; they do
// nothing once the screen is gone.
template <class Screen>
void Register(PanelManager& manager, PanelManager::Panel panel, Screen* screen) {
  Weak<Screen> weak(screen);
  manager.RegisterScreen(panel, {[weak] {
                                   if (Screen* s = weak.get()) s->ShowPanel();
                                 },
                                 [weak] {
                                   if (Screen* s = weak.get()) s->HidePanel();
                                 },
                                 [weak] {
                                   if (Screen* s = weak.get()) s->FadeOutPanels();
                                 }});
}

// The lobby is the screen manager's Menu screen.
void AddLobby(MainMenuLayout& l) {
  PanelMainMenu* menu = BuildPanelMainMenu(*l.screens);
  l.menu = menu;
  Register(*l.manager, PanelManager::Panel::Menu, menu);
}

// The letters screen is the Letters screen. The bottom bar also asks for a scene "Letters";
// this client has none, so the screen lives here with the lobby and the bars.
void AddLetters(MainMenuLayout& l) {
  PanelHandlerLetters* letters = BuildPanelHandlerLetters(*l.screens);
  Register(*l.manager, PanelManager::Panel::Letters, letters);
}

// What the lobby hands to the screen manager, the bars and the cover of its scene.
void WireLobby() {
  PanelMainMenu::Hooks& h = PanelMainMenu::hooks();
  h.request = RequestLayer();
  h.popups = ScenePopups();
  h.showScreen = [] {
    PanelMainMenu* m = PanelMainMenu::Instance();
    PanelManager::StandardShow(PanelManager::Panel::Menu, m ? m->panelBase : nullptr);
  };
  h.coverFadeIn = [] { PanelManager::CoverFadeIn(); };
  h.setTopValues = [] {
    if (PanelHandlerTop* top = PanelHandlerTop::Instance()) {
      top->SetValues();
    } else {
      EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
    }
  };
  // Web addresses go to the browser; the store's and the social network's app links have no
  // handler on this system, so they are refused (the social page then opens on the web).
  h.openUrl = [](const std::string& url) { return browser::OpenWebAddress(url); };
  h.reloadWordList = [] {
    if (Dictionary* d = Dictionary::Instance()) d->CreateDictionaryOfCurrentLanguage();
  };
  h.updateBadges = [] {
    if (PanelHandlerBottom* bottom = PanelHandlerBottom::Instance()) bottom->UpdateBadgeNumbers();
  };
}

// The screens of the lobby scene, each from its own layout.
void BuildMainMenuScreens(MainMenuLayout& l) {
  AddLobby(l);
  AddLetters(l);
  AddShop(l);
  AddRewardButton(l);
}

}  // namespace

void AddMainMenuScreenBuilder(MainMenuScreenBuilder builder) { Builders().push_back(std::move(builder)); }

MainMenuLayout BuildMainMenuScene(Element& root) {
  MainMenuLayout l;
  SceneFrame f = BuildSceneFrame(root);
  l.root = &root;
  l.panel = f.panel;
  l.manager = root.AddChild("PanelManager")->add<PanelManager>();

  l.screens = f.panel->AddChild("Screens");
  l.screens->stretch();
  l.screens->rt.setOffsetMin({0, layout::kBottomBarHeight});
  l.screens->rt.setOffsetMax({0, -layout::kTopBarHeight});

  BuildMainMenuScreens(l);
  for (const auto& build : Builders()) build(l);

  // The bars lie over the screens; the cover (kept first under the panel until it is
  // activated) is brought in front of everything when it runs.
  l.top = BuildPanelHandlerTop(*f.panel);
  l.bottom = BuildPanelHandlerBottom(*f.panel);
  AddEconomyPopups(root);
  AddScenePopups(root);
  return l;
}

void RegisterMainMenuScene() {
  WireLobby();
  SceneManager::Register("MainMenu", [](Element& root) { BuildMainMenuScene(root); });
}

}  // namespace lv::app
