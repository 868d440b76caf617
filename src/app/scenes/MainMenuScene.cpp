#include "app/scenes/MainMenuScene.h"

#include <vector>

#include "app/automation/Automation.h"
#include "app/scenes/EconomyScreens.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/ProfileWiring.h"
#include "app/scenes/SettingsScreens.h"
#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "data/DataChallenge.h"
#include "data/DataRequest.h"
#include "match/PanelHandlerLetters.h"
#include "net/Requester.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Browser.h"
#include "screens/OpponentProfileLink.h"
#include "screens/PanelHandlerBottom.h"
#include "screens/PanelHandlerBottomLayout.h"
#include "screens/PanelHandlerInvites.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelHandlerTopLayout.h"
#include "screens/PanelHandlerWaitingBoards.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelManager.h"
#include "social/PanelHandlerChat.h"
#include "social/PanelHandlerFriends.h"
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

void UpdateBadges() {
  if (PanelHandlerBottom* bottom = PanelHandlerBottom::Instance()) bottom->UpdateBadgeNumbers();
}

void SetTopValues() {
  if (PanelHandlerTop* top = PanelHandlerTop::Instance()) {
    top->SetValues();
  } else {
    EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  }
}

// From the active screen to another one of the manager's.
std::function<void()> SwitchTo(PanelManager& manager, PanelManager::Panel panel) {
  return [m = Weak<PanelManager>(&manager), panel] {
    PanelManager* manager = m.get();
    if (!manager || !manager->HasScreen(panel)) return;
    manager->HideActivePanel();
    manager->ShowScreen(panel);
  };
}

// The requests screen is the Invites screen; its rows open the inviter's profile.
void AddInvitations(MainMenuLayout& l) {
  PanelHandlerInvites* invites = BuildPanelHandlerInvites(*l.screens);
  Register(*l.manager, PanelManager::Panel::Invites, invites);
  PanelHandlerInvites::hooks() = {RequestLayer(), UpdateBadges, profile::ShowOpponentProfile};
}

// The friends list (Friends) leads to the chat (Chat), whose back button leads back.
void AddFriendsAndChat(MainMenuLayout& l) {
  PanelHandlerFriends* friends = BuildPanelHandlerFriends(*l.screens);
  Register(*l.manager, PanelManager::Panel::Friends, friends);
  PanelHandlerFriends::Hooks& friendsHooks = PanelHandlerFriends::hooks();
  friendsHooks = {};
  friendsHooks.request = RequestLayer();
  friendsHooks.showChat = SwitchTo(*l.manager, PanelManager::Panel::Chat);
  friendsHooks.openOpponentProfile = profile::ShowOpponentProfile;

  PanelHandlerChat* chat = BuildPanelHandlerChat(*l.screens);
  Register(*l.manager, PanelManager::Panel::Chat, chat);
  PanelHandlerChat::Hooks& chatHooks = PanelHandlerChat::hooks();
  chatHooks = {};
  chatHooks.request = RequestLayer();
  chatHooks.back = SwitchTo(*l.manager, PanelManager::Panel::Friends);
  chatHooks.setTopValues = SetTopValues;
  chatHooks.updateBadges = UpdateBadges;
  chatHooks.openOpponentProfile = profile::ShowOpponentProfile;
}

// What end-to-end tests and QA scripts read of the social side through the automation door.
automation::Json SocialState() {
  automation::Json out = automation::Json::object();
  out["countDuelInviteRequests"] = GlobalData::countDuelInviteRequests;
  out["countFriendshipInviteRequests"] = GlobalData::countFriendshipInviteRequests;
  out["countUnreadMessages"] = GlobalData::countUnreadMessages;
  if (GlobalData* g = GlobalData::Instance()) {
    out["duelRequests"] = g->activeDuelRequests.Count();
    out["friendRequests"] = g->activeFriendRequests.Count();
    automation::Json friends = automation::Json::array();
    for (const auto& c : g->friendList.Values()) {
      if (c)
        friends.push_back(
            {{"pid", c->opponent.pid}, {"pn", c->opponent.pn}, {"unread", c->unreadMessageCount}});
    }
    out["friends"] = std::move(friends);
    out["unsentMessages"] = g->unsentMessages;
  }
  if (PanelHandlerInvites* invites = PanelHandlerInvites::Instance()) {
    int rows = 0;
    for (const InviteRowHandler* r : invites->requestRows) rows += r->element()->activeSelf() ? 1 : 0;
    out["invites"] = {{"tab", invites->isDuelRequest ? "duels" : "friends"}, {"rows", rows}};
  }
  if (PanelHandlerFriends* friends = PanelHandlerFriends::Instance()) {
    int rows = 0;
    for (const FriendRow& r : friends->rows()) rows += r.root->activeSelf() ? 1 : 0;
    out["friendRows"] = rows;
  }
  if (PanelHandlerChat* chat = PanelHandlerChat::Instance(); chat && chat->activeOpponent) {
    out["chat"] = {{"pid", chat->activeOpponent->opponent.pid},
                   {"rows", chat->shownRows().size()},
                   {"input", chat->inputText()},
                   {"shown", chat->isShown()}};
  }
  return out;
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
  AddInvitations(l);
  AddFriendsAndChat(l);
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
  // The waiting boards' panel lies over the bars too, its veil over the whole lobby.
  if (l.menu && l.menu->panelWaitingBoards) LayWaitingBoardsOverBars(*l.menu->panelWaitingBoards, *f.panel);
  AddOwnProfileLink(l);
  AddProfilePopups(root);
  AddEconomyPopups(root);
  AddSettingsPopups(l);
  AddScenePopups(root);
  return l;
}

void RegisterMainMenuScene() {
  WireLobby();
  automation::RegisterState("social", SocialState);
  SceneManager::Register("MainMenu", [](Element& root) { BuildMainMenuScene(root); });
}

}  // namespace lv::app
