// The import of the player's social-network photos (the "Profile Pictures" album) and liked
// pages into the game profile: read with graph requests through the SDK layer, page after
// page, and sent to the game server, which keeps them as the player's social data.
//
// An import that cannot read the network (no session and none given, a graph error) sends
// nothing, so the profile stays as it was; the caller hears how it ended. An import keeps no
// state between runs: each is its own chain of callbacks, and two may run at once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "net/Requester.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class FBHandler : public Singleton<FBHandler> {
 public:
  using Json = lv::Json;
  using Entry = std::map<std::string, std::string>;  // "id", "path", "icon" / "id", "name", "path"
  using EntriesCallback = std::function<void(const std::vector<Entry>& entries)>;

  // How an import ended.
  enum class Outcome {
    Done,           // sent and stored; the player record holds the new content
    Cancelled,      // no session: the player did not sign in to the social network
    GraphFailed,    // the social network could not be read; nothing was sent
    ServerRefused,  // the game server refused it (the request layer has shown its text)
  };
  using Ended = std::function<void(Outcome outcome)>;

  // Where an import reaches outside itself; tests replace them.
  struct Hooks {
    // A graph GET of a path under the graph address (the SDK's API).
    std::function<void(const std::string& path, std::function<void(const FacebookGraphResult&)>)> graph;
    std::function<std::string()> graphAddress;  // the SDK's graph address, ending in '/'
    std::function<bool()> hasSession;           // the SDK holds a valid token
    // Interactive sign-in with the read permissions; unset: none (Cancelled).
    std::function<void(std::function<void(bool signedIn)>)> signIn;
    // The game server; the error callback runs after the request layer showed the error.
    // Unset: the request layer.
    Requester request;
    std::function<std::string()> playerId;               // the signed-in player's pid
    std::function<void(const Json& social)> loadSocial;  // into the player record
    std::function<void(const Json& player)> fillPlayer;  // the record from "data"."player"
  };
  static Hooks& hooks();
  static void ResetHooksForTesting();

  // Limits of one import, against a network that never stops listing.
  static constexpr int kMaxPages = 50;
  static constexpr size_t kMaxPhotos = 100;
  static constexpr size_t kMaxLikes = 200;

  // `interactive`: without a session the player is asked to sign in to the social network
  // (the own profile's button); otherwise (the server's push) the import ends as Cancelled.
  void ImportPhotosFromFacebook(std::function<void()> callback, Ended ended = {}, bool interactive = false);
  void ImportLikesFromFacebook(std::function<void()> callback, Ended ended = {}, bool interactive = false);

  // The graph steps. Each ends with the entries read, or with `failed` when the network could
  // not be read.
  static void GetPlayerProfilePhotosFromFacebook(EntriesCallback callback, std::function<void()> failed);
  static void GetPathsForPlayerProfilePhotosFromFacebook(std::vector<std::string> photoIdList,
                                                         std::vector<Entry> photoPathList,
                                                         EntriesCallback callback,
                                                         std::function<void()> failed);
  static void GetPlayerLikesFromFacebook(EntriesCallback callback, std::function<void()> failed);

  // The payloads, in the order the network listed the items (JSON-written: quotes and
  // backslashes in names stay intact).
  static Json PhotosPayload(const std::vector<Entry>& entries);
  static Json LikesPayload(const std::vector<Entry>& entries);
  // One photo's variants: "path" the widest source, "icon" the narrowest below 1,000,000
  // pixels wide (the first listed wins a tie); false when the answer holds no usable variant.
  static bool PickVariants(const Json& answer, std::string& path, std::string& icon);

  // The OA_NFU push: the likes, then the photos.
  static void ForcedUpdate();
};

}  // namespace lv
