#include "app/scenes/ProfileWiring.h"

#include <utility>

#include "app/automation/Automation.h"
#include "core/GlobalData.h"
#include "data/DataPlayer.h"
#include "net/SocketController.h"
#include "profiles/FBHandler.h"

namespace lv::app {
namespace {

// What end-to-end tests read of the player's profile: the record's social content and text.
automation::Json ProfileState() {
  automation::Json out = automation::Json::object();
  GlobalData* g = GlobalData::Instance();
  if (!g || !g->player) return out;
  const DataPlayer& me = *g->player;
  out["signedIn"] = g->isLoggedIn();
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
  return out;
}

}  // namespace

void WireProfiles() {
  // The server's "OA_NFU": the likes, then the photos, without asking the player to sign in.
  SocketController::Hooks& net = SocketController::hooks();
  net.importFacebookLikes = [](std::function<void()> done) {
    if (FBHandler* fb = FBHandler::Instance()) fb->ImportLikesFromFacebook(std::move(done));
  };
  net.importFacebookPhotos = [](std::function<void()> done) {
    if (FBHandler* fb = FBHandler::Instance()) fb->ImportPhotosFromFacebook(std::move(done));
  };
  automation::RegisterState("profile", ProfileState);
}

}  // namespace lv::app
