/*
 * Imports the player's profile photos and likes from the Facebook graph and sends them to the game
 * server. An import passes WithSession, collects entries page by page through Read, builds a
 * payload and hands it to Send, which afterwards refreshes the local player and social data. The
 * steps are chained by callbacks, and shared pointers captured in them carry what was collected
 * from one answer to the next. Graph, sign-in, server and player access go through the replaceable
 * hooks.
 */
#include "profiles/FBHandler.h"

#include <memory>
#include <set>
#include <utility>

#include "core/GlobalData.h"
#include "data/DataPlayer.h"
#include "net/ServerRequest.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"

namespace lv {
namespace {

using Json = FBHandler::Json;
using Entry = FBHandler::Entry;

constexpr const char* kProfileAlbum = "Profile Pictures";
constexpr const char* kLikesPath = "me/likes?fields=picture{url},name,id";
const std::vector<std::string> kReadPermissions = {"public_profile", "email",        "user_about_me",
                                                   "user_birthday",  "user_friends", "user_likes",
                                                   "user_location",  "user_photos"};

FBHandler::Hooks DefaultHooks() {
  FBHandler::Hooks h;
  h.graph = [](const std::string& path, std::function<void(const FacebookGraphResult&)> done) {
    FacebookSdk::API(path, std::move(done));
  };
  h.graphAddress = [] { return FacebookSdk::GraphAddress(); };
  h.hasSession = [] { return FacebookSdk::IsLoggedIn(); };
  h.signIn = [](std::function<void(bool)> done) {
    // The login is wrapped so that it can run at once when the SDK is initialized, or else as the
    // callback of Init. It moves `done` out, so it is good for one run only.
    auto go = [done = std::move(done)]() mutable {
      FacebookSdk::LogInWithReadPermissions(kReadPermissions,
                                            [done = std::move(done)](const FacebookLoginResult& r) {
                                              // A token in the result is not enough; the SDK must
                                              // also report a login.
                                              done(r.accessToken.has_value() && FacebookSdk::IsLoggedIn());
                                            });
    };
    if (FacebookSdk::IsInitialized()) return go();
    FacebookSdk::Init(std::move(go));
  };
  h.playerId = [] {
    GlobalData* g = GlobalData::Instance();
    // An empty id means no known player, and Send then skips the social data request.
    return g && g->player && g->player->pid ? *g->player->pid : std::string();
  };
  h.loadSocial = [](const Json& social) {
    if (GlobalData* g = GlobalData::Instance()) g->player->LoadSocialData(social);
  };
  h.fillPlayer = [](const Json& player) {
    if (GlobalData* g = GlobalData::Instance()) g->player->Instantiate(player);
  };
  return h;
}

// Building the string is skipped when logging is off. The replace handler substitutes invalid
// UTF-8, where the default one would throw.
std::string DumpForLog(const Json& j) {
  return log::Enabled() ? j.dump(-1, ' ', false, Json::error_handler_t::replace) : std::string();
}

// Imports that wait for the one interactive sign-in in progress.
std::vector<std::function<void(bool)>>& WaitingForSignIn() {
  static std::vector<std::function<void(bool)>> waiting;
  return waiting;
}

// Runs `go` once there is a session; otherwise ends the import as cancelled.
void WithSession(bool interactive, std::function<void()> go, FBHandler::Ended ended) {
  FBHandler::Hooks& h = FBHandler::hooks();
  if (h.hasSession && h.hasSession()) return go();
  if (!interactive || !h.signIn) {
    log::Line("[Facebook] no session: the import is not started");
    if (ended) ended(FBHandler::Outcome::Cancelled);
    return;
  }
  // Checked before the push, as the list is not empty after it. Only the first waiting import
  // opens the sign-in: if photos and likes are both asked for without a session, they share one
  // sign-in and both go on or both end as cancelled.
  const bool first = WaitingForSignIn().empty();
  WaitingForSignIn().push_back([go = std::move(go), ended = std::move(ended)](bool signedIn) {
    if (signedIn) return go();
    log::Line("[Facebook] sign-in not completed: the import is not started");
    if (ended) ended(FBHandler::Outcome::Cancelled);
  });
  if (!first) return;
  h.signIn([](bool signedIn) {
    // The list is emptied before the callbacks run, so that an import started from one of them can
    // open a new sign-in instead of waiting for the one that has just ended.
    auto waiting = std::move(WaitingForSignIn());
    WaitingForSignIn().clear();
    for (auto& w : waiting) w(signedIn);
  });
}

// The list object of a graph answer: the answer itself when it holds "data", else its member
// `nested` (an edge asked as a field, such as an album's "photos").
const Json* ListOf(const Json& answer, const std::string& nested) {
  if (const Json* d = json::Find(answer, "data"); d && d->is_array()) return &answer;
  if (nested.empty()) return nullptr;
  const Json* n = json::Find(answer, nested);
  return n && n->is_object() ? n : nullptr;
}

// The path of the next page under the graph address, or "" when there is none. A next-page
// address elsewhere is not followed: the token must not go to another host.
std::string NextPath(const Json& list) {
  const Json* next = json::FindPath(list, {"paging", "next"});
  if (!next || !next->is_string()) return {};
  const std::string url = next->get<std::string>();
  const std::string base =
      FBHandler::hooks().graphAddress ? FBHandler::hooks().graphAddress() : std::string();
  // An unknown base also stops the reading. The address must begin with the base and be longer
  // than it; what remains after the base is the path that the graph hook takes.
  if (base.empty() || url.size() <= base.size() || url.compare(0, base.size(), base) != 0) {
    log::Line("[Facebook] a next page outside the graph address is not followed");
    return {};
  }
  return url.substr(base.size());
}

// State of one paged reading. It is held by a shared pointer because each graph callback needs it
// after ReadPages has returned.
struct Pages {
  // Gets each page's list; returns false to stop reading.
  std::function<bool(const Json& list)> onPage;
  // How the reading ended: `ok` false on a graph error; `listed` false when the first answer
  // held no list at all.
  std::function<void(bool ok, bool listed)> done;
  std::string nested;
  std::set<std::string> seen;
  int left = FBHandler::kMaxPages;
};

void ReadPages(std::shared_ptr<Pages> pages, const std::string& path, bool first) {
  pages->seen.insert(path);
  FBHandler::hooks().graph(path, [pages, first](const FacebookGraphResult& r) {
    if (!r.ok()) {
      log::Line("[Facebook] " + r.error);
      // `first` also answers whether a list was seen: a later page is requested only after an
      // earlier one held a list.
      return pages->done(false, !first);
    }
    // Only the first answer can wrap the list in a field; a following page is expected to be the
    // list itself.
    const Json* list = ListOf(r.json, first ? pages->nested : std::string());
    if (!list) return pages->done(true, !first);
    const bool more = pages->onPage(*list);
    const std::string next = NextPath(*list);
    // Reading also ends, as a success, when the page limit is used up or the next path was already
    // read, which would otherwise loop. The counter drops only when there is a next page: with a
    // limit of 3 it goes 2, 1, 0 and the third page is the last.
    if (!more || next.empty() || --pages->left <= 0 || pages->seen.count(next))
      return pages->done(true, true);
    ReadPages(pages, next, false);
  });
}

void Read(const std::string& path, std::string nested, std::function<bool(const Json&)> onPage,
          std::function<void(bool ok, bool listed)> done) {
  auto pages = std::make_shared<Pages>();
  pages->onPage = std::move(onPage);
  pages->done = std::move(done);
  pages->nested = std::move(nested);
  ReadPages(pages, path, true);
}

// Ids may arrive as strings or as integers, and both end up as strings. A missing value or one of
// another type gives an empty string.
std::string Text(const Json& j, const char* key) {
  const Json* v = json::Find(j, key);
  if (!v) return {};
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return std::to_string(v->get<int64_t>());
  return {};
}

// Sends one import to the game server; on its reply the record is filled, the social data read
// again (the reply holds only the player record) and the import's callback run.
void Send(const std::string& code, Json payload, const std::string& logTitle, std::function<void()> callback,
          FBHandler::Ended ended) {
  SendRequest(
      FBHandler::hooks().request, code, std::move(payload),
      [logTitle, callback, ended](const Json& reply) {
        log::Line(logTitle + DumpForLog(reply));
        FBHandler::Hooks& h = FBHandler::hooks();
        if (const Json* player = json::FindPath(reply, {"data", "player"}); player && player->is_object())
          h.fillPlayer(*player);
        // Used on all three ways out: no player id, social data answered, social data request
        // failed. The server has accepted the import by then, so a failed refresh still ends as
        // Done.
        auto finish = [callback, ended] {
          if (callback) callback();
          if (ended) ended(FBHandler::Outcome::Done);
        };
        // Asked for after fillPlayer, so that an id which came with this reply is already in use.
        const std::string pid = h.playerId ? h.playerId() : std::string();
        if (pid.empty()) return finish();
        Json ask = Json::object();
        ask["pid"] = pid;
        SendRequest(
            h.request, ServerRequest::GET_SOCIAL_DATA_FOR_PLAYER(), std::move(ask),
            [finish](const Json& social) {
              if (const Json* s = json::FindPath(social, {"data", "social"}); s && s->is_object())
                FBHandler::hooks().loadSocial(*s);
              finish();
            },
            [finish](const std::string&) { finish(); });
      },
      [ended](const std::string&) {
        // `callback` is not run on this path; only `ended` learns of the refusal.
        if (ended) ended(FBHandler::Outcome::ServerRefused);
      });
}

}  // namespace

FBHandler::Hooks& FBHandler::hooks() {
  static Hooks h = DefaultHooks();
  return h;
}

// Imports still waiting for a sign-in are dropped without their `ended` being run.
void FBHandler::ResetHooksForTesting() {
  hooks() = DefaultHooks();
  WaitingForSignIn().clear();
}

// Photos are keyed by id, so a repeated id keeps only its last entry, and entries without an id
// share the empty key. No entries gives an empty "photos" object, not a missing one.
Json FBHandler::PhotosPayload(const std::vector<Entry>& entries) {
  Json photos = Json::object();
  for (const auto& e : entries) {
    Json item = Json::object();
    item["fb"] = true;
    item["path"] = e.count("path") ? e.at("path") : std::string();
    item["icon"] = e.count("icon") ? e.at("icon") : std::string();
    photos[e.count("id") ? e.at("id") : std::string()] = std::move(item);
  }
  Json payload = Json::object();
  payload["photos"] = std::move(photos);
  return payload;
}

// Keyed by id in the same way as the photos, with the same effect on repeated ids.
Json FBHandler::LikesPayload(const std::vector<Entry>& entries) {
  Json likes = Json::object();
  for (const auto& e : entries) {
    Json item = Json::object();
    item["name"] = e.count("name") ? e.at("name") : std::string();
    item["path"] = e.count("path") ? e.at("path") : std::string();
    likes[e.count("id") ? e.at("id") : std::string()] = std::move(item);
  }
  Json payload = Json::object();
  payload["likes"] = std::move(likes);
  return payload;
}

// Takes the widest variant as the path and the narrowest as the icon: of widths 720, 130 and 320,
// the path comes from 720 and the icon from 130. Among equal widths the first wins, and a single
// variant serves as both. When no variant has a usable source, it returns false and leaves both
// strings untouched.
bool FBHandler::PickVariants(const Json& answer, std::string& path, std::string& icon) {
  const Json* images = json::Find(answer, "images");
  if (!images || !images->is_array()) return false;
  int64_t widest = -1;
  int64_t narrowest = 1000000;
  bool any = false;
  for (const Json& v : *images) {
    if (!v.is_object()) continue;
    const Json* source = json::Find(v, "source");
    if (!source || !source->is_string()) continue;
    // A variant without a width counts as 0, which makes it a candidate for the icon.
    const int64_t width = json::GetInt(v, "width", 0);
    if (width > widest) {
      widest = width;
      path = source->get<std::string>();
    }
    if (width < narrowest) {
      narrowest = width;
      icon = source->get<std::string>();
    }
    any = true;
  }
  if (any && icon.empty()) icon = path;  // every variant 1,000,000 wide or more
  return any;
}

// Works in two readings, first the album's id, then the ids of its photos, and passes those on to
// get the image addresses. Both callbacks are called unchecked, so both must be set.
void FBHandler::GetPlayerProfilePhotosFromFacebook(EntriesCallback callback, std::function<void()> failed) {
  auto album = std::make_shared<std::string>();
  Read(
      "me/albums", {},
      [album](const Json& list) {
        for (const Json& a : list["data"]) {
          if (a.is_object() && json::GetString(a, "name", "") == kProfileAlbum) {
            *album = Text(a, "id");
            return false;  // the first album of that name
          }
        }
        return true;
      },
      [album, callback, failed](bool ok, bool) {
        if (!ok) return failed();
        // A missing album is not a failure: the import goes on with no entries and sends an empty
        // photo list.
        if (album->empty()) {
          log::Line("[Facebook] no album named \"Profile Pictures\"");
          return callback({});
        }
        auto ids = std::make_shared<std::vector<std::string>>();
        Read(
            *album + "?fields=photos", "photos",
            [ids](const Json& list) {
              for (const Json& p : list["data"]) {
                // The limit is tested inside the page, since one page can hold more than is still
                // wanted, and again after it, so that no further page is requested once the limit
                // is reached.
                if (ids->size() >= kMaxPhotos) return false;
                if (std::string id = p.is_object() ? Text(p, "id") : std::string(); !id.empty())
                  ids->push_back(id);
              }
              return ids->size() < kMaxPhotos;
            },
            [ids, callback, failed](bool ok, bool) {
              if (!ok) return failed();
              GetPathsForPlayerProfilePhotosFromFacebook(*ids, {}, callback, failed);
            });
      });
}

void FBHandler::GetPathsForPlayerProfilePhotosFromFacebook(std::vector<std::string> photoIdList,
                                                           std::vector<Entry> photoPathList,
                                                           EntriesCallback callback,
                                                           std::function<void()> failed) {
  // End of the chain: each answer calls this method again with one id fewer and the entries found
  // so far.
  if (photoIdList.empty()) return callback(photoPathList);
  const std::string id = photoIdList.front();
  photoIdList.erase(photoIdList.begin());
  // One after another: the next variant request goes out once this answer is handled.
  hooks().graph(id + "?fields=images,height,width", [id, rest = std::move(photoIdList),
                                                     found = std::move(photoPathList), callback,
                                                     failed](const FacebookGraphResult& r) mutable {
    // A graph error ends the whole chain and drops the entries already found, while a photo
    // without a usable image is merely left out.
    if (!r.ok()) {
      log::Line("[Facebook] " + r.error);
      return failed();
    }
    std::string path, icon;
    if (PickVariants(r.json, path, icon)) {
      found.push_back({{"id", id}, {"path", path}, {"icon", icon}});
    } else {
      log::Line("Couldn't get an Image for " + id);
    }
    GetPathsForPlayerProfilePhotosFromFacebook(std::move(rest), std::move(found), callback, failed);
  });
}

void FBHandler::GetPlayerLikesFromFacebook(EntriesCallback callback, std::function<void()> failed) {
  auto likes = std::make_shared<std::vector<Entry>>();
  Read(
      kLikesPath, {},
      [likes](const Json& list) {
        for (const Json& item : list["data"]) {
          if (likes->size() >= kMaxLikes) return false;
          if (!item.is_object()) continue;
          // A like without a picture address is kept, with an empty path.
          std::string url;
          if (const Json* u = json::FindPath(item, {"picture", "data", "url"}); u && u->is_string())
            url = u->get<std::string>();
          likes->push_back({{"id", Text(item, "id")}, {"name", Text(item, "name")}, {"path", url}});
        }
        return likes->size() < kMaxLikes;
      },
      [likes, callback, failed](bool ok, bool listed) {
        if (!ok) return failed();
        // An empty "data" array still counts as a list and gives an empty result. Only a first
        // answer with no list at all is a failure here, unlike in the album search.
        if (!listed) {
          log::Line("Couldn't get an Likes for player");
          return failed();
        }
        callback(*likes);
      });
}

// `ended` is handed over twice, inside the import and to WithSession, but only one of them is
// used: either the import runs or it is cancelled before it starts.
void FBHandler::ImportPhotosFromFacebook(std::function<void()> callback, Ended ended, bool interactive) {
  WithSession(
      interactive,
      [callback, ended] {
        GetPlayerProfilePhotosFromFacebook(
            [callback, ended](const std::vector<Entry>& entries) {
              Send(ServerRequest::SET_USER_PHOTOS(), PhotosPayload(entries),
                   "GetPlayerProfilePhotosFromFacebook Response data:", callback, ended);
            },
            [ended] {
              if (ended) ended(Outcome::GraphFailed);
            });
      },
      ended);
}

void FBHandler::ImportLikesFromFacebook(std::function<void()> callback, Ended ended, bool interactive) {
  WithSession(
      interactive,
      [callback, ended] {
        GetPlayerLikesFromFacebook(
            [callback, ended](const std::vector<Entry>& entries) {
              Send(ServerRequest::SET_FB_LIKES(), LikesPayload(entries),
                   "GetPlayerLikesFromFacebook Response data:", callback, ended);
            },
            [ended] {
              if (ended) ended(Outcome::GraphFailed);
            });
      },
      ended);
}

void FBHandler::ForcedUpdate() {
  FBHandler* handler = Instance();
  if (!handler) return;
  // The photo import is started from the callback of the likes import, so it runs only after the
  // server has accepted the likes. The instance is looked up again at that point because the
  // handler may have gone in the meantime.
  handler->ImportLikesFromFacebook([] {
    if (FBHandler* h = Instance())
      h->ImportPhotosFromFacebook([] { log::Line("FACEBOOK FORCED UPDATE IS COMPLETED"); });
  });
}

}  // namespace lv
