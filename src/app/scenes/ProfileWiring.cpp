#include "app/scenes/ProfileWiring.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "app/automation/Automation.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/PictureWiring.h"
#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "match/PanelHandlerBoard.h"
#include "net/Requester.h"
#include "net/SocketController.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "profiles/FBHandler.h"
#include "profiles/PanelHandlerOpponentProfilePopup.h"
#include "profiles/PanelHandlerPlayerProfilePopup.h"
#include "profiles/PanelHandlerReportBlockPopup.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"
#include "profiles/WebImageController.h"
#include "screens/BackButtonHandler.h"
#include "screens/OpponentProfileLink.h"
#include "screens/PanelHandlerBottom.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerOptimizedScroller.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelMainMenu.h"
#include "settings/PanelHandlerSettings.h"

namespace lv::app {
namespace {

// A picture of the strips and the viewer, by address, through the picture service.
void FetchPicture(const std::string& url, std::function<void(SpritePtr)> done) {
  if (WebImageController* pictures = WebImageController::Instance()) {
    pictures->getCachedWWW(url, std::move(done));
  } else if (done) {
    done(nullptr);
  }
}

void SetTopValues() {
  if (PanelHandlerTop* top = PanelHandlerTop::Instance()) {
    top->SetValues();
  } else {
    EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  }
}

// After a block: what the blocked player had waiting for us has been withdrawn by the server.
void ForgetRequestsOf(const std::string& pid) {
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  if (g->activeDuelRequests.HasKey(pid)) {
    g->activeDuelRequests.RemoveItemWithKey(pid);
    if (GlobalData::countDuelInviteRequests > 0) --GlobalData::countDuelInviteRequests;
  }
  if (g->activeFriendRequests.HasKey(pid)) {
    g->activeFriendRequests.RemoveItemWithKey(pid);
    if (GlobalData::countFriendshipInviteRequests > 0) --GlobalData::countFriendshipInviteRequests;
  }
  if (PanelHandlerBottom* bottom = PanelHandlerBottom::Instance()) bottom->UpdateBadgeNumbers();
  EventManager::TriggerEvent(ClientAction::REQUESTS_CHANGED());
}

void AskReportBlock(const std::string& title, const std::string& name, const std::string& info,
                    const std::string& confirm, const std::string& cancel, std::function<void()> action) {
  PanelHandlerReportBlockPopup* popup = PanelHandlerReportBlockPopup::Instance();
  if (!popup) return ScenePopups().Ask(title, info, confirm, cancel, std::move(action));
  // The picture of the player the profile shows.
  PanelHandlerOpponentProfilePopup* profile = PanelHandlerOpponentProfilePopup::Instance();
  if (profile && profile->imageOpponentBig && popup->profilePic)
    popup->profilePic->sprite = profile->imageOpponentBig->sprite;
  popup->ShowPanel(title, name, info, confirm, cancel, std::move(action));
}

void ShowOpponentProfile(const std::string& pid) {
  GlobalData* g = GlobalData::Instance();
  const bool me = g && g->player && g->player->pid && *g->player->pid == pid;
  if (me) {
    // One's own face leads to one's own profile.
    if (PanelHandlerPlayerProfilePopup* own = PanelHandlerPlayerProfilePopup::Instance()) own->ShowPanel();
    return;
  }
  if (PanelHandlerOpponentProfilePopup* popup = PanelHandlerOpponentProfilePopup::Instance()) {
    popup->ShowPanel(pid);
  } else {
    log::Line("[profile] no opponent profile in this scene for " + pid);
  }
}

// How the social import ended, in the own profile's words.
FBHandler::Ended ImportEndedAs(PanelHandlerPlayerProfilePopup::ImportEnded ended) {
  return [ended = std::move(ended)](FBHandler::Outcome outcome) {
    using O = PanelHandlerPlayerProfilePopup::ImportOutcome;
    switch (outcome) {
      case FBHandler::Outcome::Done:
        return ended(O::Done);
      case FBHandler::Outcome::Cancelled:
        return ended(O::Cancelled);
      case FBHandler::Outcome::GraphFailed:
        return ended(O::Failed);
      case FBHandler::Outcome::ServerRefused:
        return ended(O::Refused);
    }
    ended(O::Failed);
  };
}

void ShowOwnProfile() {
  if (PanelHandlerPlayerProfilePopup* own = PanelHandlerPlayerProfilePopup::Instance()) own->ShowPanel();
}

// The addresses of the player's own pictures: the profile photos and the photos and liked
// pages of the profile.
std::set<std::string> OwnPictureAddresses(const DataPlayer& me) {
  std::set<std::string> out;
  if (me.fbid && !me.fbid->empty()) {
    out.insert(WebImageController::SmallProfilePhotoUrl(*me.fbid));
    out.insert(WebImageController::LargeProfilePhotoUrl(*me.fbid));
  }
  for (const PhotoItem& p : me.photos.Values()) {
    out.insert(p.path);
    out.insert(p.icon);
  }
  for (const FBLikeItem& l : me.fbLikes.Values()) out.insert(l.path);
  out.erase(std::string());
  return out;
}

// What end-to-end tests read of the profiles: the record's social content and text, and what
// the two profile popups and the viewer show.
automation::Json ProfileState() {
  automation::Json out = automation::Json::object();
  GlobalData* g = GlobalData::Instance();
  if (!g || !g->player) return out;
  const DataPlayer& me = *g->player;
  out["signedIn"] = g->isLoggedIn();
  out["pid"] = me.pid.value_or("");
  out["bio"] = me.bio;
  out["age"] = me.age;
  out["location"] = me.location;
  automation::Json photos = automation::Json::array();
  for (const PhotoItem& p : me.photos.Values())
    photos.push_back({{"id", p.id}, {"path", p.path}, {"icon", p.icon}});
  automation::Json likes = automation::Json::array();
  for (const FBLikeItem& l : me.fbLikes.Values()) likes.push_back({{"id", l.id}, {"name", l.name}});
  out["photos"] = std::move(photos);
  out["likes"] = std::move(likes);
  out["facebookSession"] = FacebookSdk::IsLoggedIn();
  out["activeChallenge"] = g->activeChallenge ? g->activeChallenge->opponent.pid : std::string();

  if (PanelHandlerOpponentProfilePopup* o = PanelHandlerOpponentProfilePopup::Instance()) {
    automation::Json shown = {{"shown", o->isShown()},
                              {"pid", o->shownPlayerId()},
                              {"blocked", o->isBlocked()},
                              {"social", o->socialLoaded()},
                              {"photos", o->opponentPhotos.Count()},
                              {"likes", o->opponentFBLikes.Count()}};
    if (o->otherPhotosOptimizedScroller)
      shown["photoItems"] = o->otherPhotosOptimizedScroller->numberOfDataItems;
    if (o->likesOptimizedScroller) shown["likeItems"] = o->likesOptimizedScroller->numberOfDataItems;
    if (PanelHandlerZoomedPhotoScroller* v = o->panelProfilePhotoDetail) {
      const Element* root = v->root ? v->root : v->element();
      shown["viewer"] = {{"shown", root && root->activeInHierarchy()},
                         {"page", v->snappedIndex},
                         {"pages", v->numberOfPhotos}};
    }
    out["opponent"] = std::move(shown);
  }
  if (PanelHandlerPlayerProfilePopup* own = PanelHandlerPlayerProfilePopup::Instance()) {
    automation::Json shown = {{"shown", own->isShown()},
                              {"loaded", own->isPlayerProfileInitializedOnce},
                              {"importRunning", own->importRunning()}};
    if (own->inputPlayerBio) shown["bioInput"] = own->inputPlayerBio->text();
    if (own->otherPhotosOptimizedScroller)
      shown["photoItems"] = own->otherPhotosOptimizedScroller->numberOfDataItems;
    if (own->likesOptimizedScroller) shown["likeItems"] = own->likesOptimizedScroller->numberOfDataItems;
    out["own"] = std::move(shown);
  }
  return out;
}

// The back key closes the profile popups (the viewer first) before anything else happens.
bool ProfileBack() {
  if (CloseIfShown(PanelHandlerReportBlockPopup::Instance(),
                   &PanelHandlerReportBlockPopup::ButtonClickCancel))
    return true;
  if (PanelHandlerOpponentProfilePopup* o = PanelHandlerOpponentProfilePopup::Instance(); ShownForBack(o)) {
    PanelHandlerZoomedPhotoScroller* v = o->panelProfilePhotoDetail;
    const Element* viewer = v ? (v->root ? v->root : v->element()) : nullptr;
    if (viewer && viewer->activeInHierarchy()) {
      o->closePhotoDetailPanel();
    } else {
      o->ButtonCloseClick();
    }
    return true;
  }
  return CloseIfShown(PanelHandlerPlayerProfilePopup::Instance(),
                      &PanelHandlerPlayerProfilePopup::ButtonCloseClick);
}

}  // namespace

void AddProfilePopups(Element& root) {
  PanelHandlerOpponentProfilePopup* opponent = BuildOpponentProfilePopup(root);
  for (PanelHandlerOptimizedScroller* strip :
       {opponent->otherPhotosOptimizedScroller, opponent->likesOptimizedScroller})
    if (strip) strip->fetchPicture = FetchPicture;
  if (opponent->panelProfilePhotoDetail) opponent->panelProfilePhotoDetail->fetchPicture = FetchPicture;
  PanelHandlerPlayerProfilePopup* own = BuildPlayerProfilePopup(root);
  for (PanelHandlerOptimizedScroller* strip :
       {own->otherPhotosOptimizedScroller, own->likesOptimizedScroller})
    if (strip) strip->fetchPicture = FetchPicture;
  BuildReportBlockPopup(root);
}

void AddOwnProfileLink(MainMenuLayout& l) {
  Element* card = l.menu ? l.menu->panelProfile : nullptr;
  if (!card) return;
  Button* button = card->get<Button>();
  if (!button) button = card->add<Button>();
  button->onClick.AddListener(ShowOwnProfile);
}

void SignOut() {
  GlobalData* g = GlobalData::Instance();
  if (g && g->player) {
    // The player's own pictures do not stay on the device for whoever signs in next.
    std::error_code ec;
    const std::filesystem::path folder = WebImageController::CacheFolder();
    for (const std::string& url : OwnPictureAddresses(*g->player))
      std::filesystem::remove(folder / WebImageController::CacheFileName(url), ec);
  }
  FacebookSdk::LogOut();
  // Replies still on their way belong to the old player's session.
  SocketController::DropPendingRequests();
  if (g) g->ClearGlobalData();
  SceneManager::LoadScene("Login");
}

void WireProfiles() {
  FBHandler::hooks().request = RequestLayer();
  // The server's "OA_NFU": the likes, then the photos, without asking the player to sign in.
  SocketController::Hooks& net = SocketController::hooks();
  net.importFacebookLikes = [](std::function<void()> done) {
    if (FBHandler* fb = FBHandler::Instance()) fb->ImportLikesFromFacebook(std::move(done));
  };
  net.importFacebookPhotos = [](std::function<void()> done) {
    if (FBHandler* fb = FBHandler::Instance()) fb->ImportPhotosFromFacebook(std::move(done));
  };

  PanelHandlerOpponentProfilePopup::Hooks& opponent = PanelHandlerOpponentProfilePopup::hooks();
  opponent.request = RequestLayer();
  opponent.popups = ScenePopups();
  opponent.setTopValues = SetTopValues;
  opponent.loadSmallPhoto = &LoadSmallPlayerPhoto;
  opponent.loadLargePhoto = &LoadLargePlayerPhoto;
  opponent.askReportBlock = AskReportBlock;
  opponent.forgetRequestsOf = ForgetRequestsOf;

  PanelHandlerPlayerProfilePopup::Hooks& own = PanelHandlerPlayerProfilePopup::hooks();
  own.request = RequestLayer();
  own.popups = ScenePopups();
  own.loadLargePhoto = &LoadLargePlayerPhoto;
  own.signOut = SignOut;
  // The profile's import button asks the player to sign in to the social network when needed.
  own.importPhotos = [](std::function<void()> done, PanelHandlerPlayerProfilePopup::ImportEnded ended) {
    FBHandler* fb = FBHandler::Instance();
    if (!fb) return ended(PanelHandlerPlayerProfilePopup::ImportOutcome::Failed);
    fb->ImportPhotosFromFacebook(std::move(done), ImportEndedAs(std::move(ended)), true);
  };
  own.importLikes = [](std::function<void()> done, PanelHandlerPlayerProfilePopup::ImportEnded ended) {
    FBHandler* fb = FBHandler::Instance();
    if (!fb) return ended(PanelHandlerPlayerProfilePopup::ImportOutcome::Failed);
    fb->ImportLikesFromFacebook(std::move(done), ImportEndedAs(std::move(ended)), true);
  };

  // Every place that shows another player leads to the profile.
  profile::SetOpener(ShowOpponentProfile);
  PanelHandlerHotPlayers::hooks().showOpponentProfile = ShowOpponentProfile;
  PanelHandlerBoard::hooks().openOpponentProfile = ShowOpponentProfile;
  PanelMainMenu::hooks().openOwnProfile = ShowOwnProfile;
  // The settings popup's profile text and sign-out are the own profile's.
  PanelHandlerSettings::Hooks& settings = PanelHandlerSettings::hooks();
  settings.signOut = SignOut;
  settings.saveProfileText = [](const std::string& text) {
    if (PanelHandlerPlayerProfilePopup* own = PanelHandlerPlayerProfilePopup::Instance()) {
      own->SaveProfileText(text);
    } else {
      log::Line("[profile] no own profile in this scene: the profile text is not saved");
    }
  };

  BackButtonHandler::Hooks& back = BackButtonHandler::hooks();
  back.overlayBack = [previous = back.overlayBack] { return ProfileBack() || (previous && previous()); };

  automation::RegisterState("profile", ProfileState);
}

}  // namespace lv::app
