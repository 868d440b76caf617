#include "app/scenes/EconomyScreens.h"

#include <memory>

#include "app/automation/Automation.h"
#include "app/scenes/MainMenuScene.h"
#include "core/GlobalData.h"
#include "data/DataPlayer.h"
#include "economy/AdsController.h"
#include "economy/ButtonPurchaseHandler.h"
#include "economy/ButtonRewardVideoHandler.h"
#include "economy/EconomyLayouts.h"
#include "economy/PanelHandlerFillEnergyPopup.h"
#include "economy/PanelHandlerOpenPresentPopup.h"
#include "economy/PanelHandlerShop.h"
#include "economy/PanelHandlerSinglePurchasePopup.h"
#include "economy/PresentsController.h"
#include "economy/RewardedVideos.h"
#include "net/Requester.h"
#include "platform/engine/Element.h"
#include "platform/sdk/Advertising.h"
#include "platform/services/Log.h"
#include "screens/BackButtonHandler.h"
#include "screens/PanelHandler.h"
#include "screens/PanelHandlerTopCompactLayout.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelManager.h"
#include "screens/PopupConfirm.h"

namespace lv::app {

using Panel = PanelManager::Panel;

void AddShop(MainMenuLayout& l) {
  PanelHandlerShop* shop = BuildPanelHandlerShop(*l.screens, false);
  Weak<PanelHandlerShop> weak(shop);
  l.manager->RegisterScreen(Panel::Shop, {[weak] {
                                            if (PanelHandlerShop* s = weak.get()) s->ShowPanel();
                                          },
                                          [weak] {
                                            if (PanelHandlerShop* s = weak.get()) s->HidePanel();
                                          },
                                          [weak] {
                                            if (PanelHandlerShop* s = weak.get()) s->FadeOutPanels();
                                          }});
  // The lobby's shop is a screen of the screen manager; the hooks are this scene's.
  PanelHandlerShop::Hooks& hooks = PanelHandlerShop::hooks();
  hooks = {};
  hooks.request = RequestLayer();
  hooks.showScreen = [] { PanelManager::StandardShow(Panel::Shop, nullptr); };
  hooks.coverFadeIn = [] { PanelManager::CoverFadeIn(); };
  // The screen a price button sent the player from, to go back to.
  auto returnTo = std::make_shared<Panel>(Panel::Menu);
  hooks.openFrom = [returnTo](ButtonPurchaseHandler&) {
    PanelManager* m = PanelManager::Instance();
    if (!m) return;
    *returnTo = m->currentPanel;
    if (m->currentPanel == Panel::Shop) return;
    m->HideActivePanel();
    m->ShowScreen(Panel::Shop);
  };
  hooks.back = [returnTo](bool fromPriceButton) {
    PanelManager* m = PanelManager::Instance();
    if (!m) return;
    const Panel to =
        fromPriceButton && *returnTo != Panel::Login && *returnTo != Panel::Shop && m->HasScreen(*returnTo)
            ? *returnTo
            : Panel::Menu;
    m->HideActivePanel();
    m->ShowScreen(to);
  };
}

void AddRewardButton(MainMenuLayout& l) {
  // Beside PLAY, in the lobby's middle area; its right edge (caption included) lines up with
  // the profile card's, inside the screen's margin.
  if (!l.menu || !l.menu->panelMiddle) return;
  BuildRewardVideoButton(*l.menu->panelMiddle, {178, 34});
  ButtonRewardVideoHandler::Hooks& hooks = ButtonRewardVideoHandler::hooks();
  hooks = {};
  hooks.request = RequestLayer();
  hooks.videos = AdsVideos();
  hooks.showConfirm = [](const std::string& title, const std::string& body, const std::string& ok) {
    if (PopupConfirm* popup = PopupConfirm::Instance()) {
      popup->ShowPanel(title, body, ok, {});
    } else {
      log::Line("[Reward] " + title + ": " + body);
    }
  };
}

void AddEconomyPopups(Element& root) {
  BuildSinglePurchasePopup(root);
  BuildOpenPresentPopup(root);
  root.AddChild("Presents")->add<PresentsController>();
  PresentsController::hooks() = {RequestLayer()};
}

void AddGameEconomy(Element& root) {
  BuildFillEnergyPopup(root);
  PanelHandlerFillEnergyPopup::Hooks& refill = PanelHandlerFillEnergyPopup::hooks();
  refill = {};
  refill.request = RequestLayer();
  refill.videos = AdsVideos();
  // Over the board the shop comes and goes by itself (no screen manager in a game), under the
  // game's top bar.
  PanelHandlerShop* shop = BuildPanelHandlerShop(root, true);
  PanelHandlerShop::hooks() = {};
  PanelHandlerShop::hooks().request = RequestLayer();
  shop->element()->rt.setOffsetMax({0, -layout::kCompactTopBarHeight});
}

namespace {

automation::Json EconomyState() {
  automation::Json out = automation::Json::object();
  GlobalData* g = GlobalData::Instance();
  if (g && g->player) {
    const DataPlayer& p = *g->player;
    out["gold"] = p.gold;
    out["gem"] = p.gem;
    out["energy"] = p.energy;
    out["energyTime"] = p.energyTime;
  }
  if (PanelHandlerShop* shop = PanelHandlerShop::Instance()) {
    out["shop"] = {{"shown", shop->isShown()}, {"cards", shop->cards().size()}};
  }
  if (PanelHandlerFillEnergyPopup* refill = PanelHandlerFillEnergyPopup::Instance())
    out["refillShown"] = refill->isShown();
  AdsController* ads = AdsController::Existing();  // read only: the state makes nothing
  out["video"] = {{"ready", ads && ads->isRewardVideoReady()}, {"showing", Advertisement::isShowing()}};
  return out;
}

}  // namespace

void WireEconomy() {
  ButtonPurchaseHandler::hooks().openShop = [](ButtonPurchaseHandler& from) {
    if (PanelHandlerShop* shop = PanelHandlerShop::Instance()) {
      shop->OpenFrom(from);
    } else {
      log::Line("[Shop] no shop in this scene");
    }
  };
  BackButtonHandler::Hooks& back = BackButtonHandler::hooks();
  back.overlayBack = [previous = back.overlayBack] {
    // A popup in front closes as its close button does, before the screen below it goes back.
    return CloseIfShown(PanelHandlerSinglePurchasePopup::Instance(),
                        &PanelHandlerSinglePurchasePopup::ButtonClickClose) ||
           CloseIfShown(PanelHandlerFillEnergyPopup::Instance(), &PanelHandlerFillEnergyPopup::ButtonClose) ||
           CloseIfShown(PanelHandlerOpenPresentPopup::Instance(),
                        &PanelHandlerOpenPresentPopup::ButtonClickNegative) ||
           CloseIfShown(PanelHandlerShop::Instance(), &PanelHandlerShop::Back) || (previous && previous());
  };
  automation::RegisterState("economy", EconomyState);
}

}  // namespace lv::app
