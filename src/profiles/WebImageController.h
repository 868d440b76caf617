// The picture service: every picture that comes from the network (profile photos, other
// photos, pictures of liked pages) is fetched here, one download at a time in the order asked,
// and kept for good in the file cache "<data folder>/imgcache" (one ".lvimg" file per address).
// Players without a social-network id get one of the ten built-in avatars, chosen by the last
// digit of their player id; so does everyone whose photo cannot be had.
//
// A picture still shown somewhere arrives before the call returns; one read from the cache
// folder or downloaded arrives later, between frames, on the main thread. Callers must accept
// both. A picture that
// cannot be had (refused, cut, not a picture, too large, a server that never answers) arrives
// as no picture (null), with a log line. Downloads, checks, decoding and cache writes run on the
// picture loader's worker, and cached files are read, checked and decoded on a second one (so a
// stalled download never holds up a cached picture): a frame never waits for either.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "platform/engine/Math.h"
#include "platform/render/PictureLoader.h"
#include "platform/render/Sprite.h"

namespace lv {

class Image;

class WebImageController : public Singleton<WebImageController> {
 public:
  using PictureCallback = std::function<void(SpritePtr picture)>;  // null: none could be had

  // One download waiting in the queue, with everyone who asked for that address meanwhile.
  struct WWWLoadObject {
    std::string webPath;
    std::string filePath;
    std::vector<PictureCallback> callbacks;
  };

  // The built-in avatars in their fixed order (sprite names of the art library).
  static const std::vector<std::string>& avatars();
  std::deque<WWWLoadObject> processList;
  bool isProcessing = false;
  Vec2 vecMid{0.5f, 0.5f};

  // Counters for diagnostics and the automation door.
  struct Counters {
    int64_t downloads = 0;   // started
    int64_t failed = 0;      // downloads that gave no picture
    int64_t diskHits = 0;    // pictures read from the cache folder
    int64_t memoryHits = 0;  // pictures still in use, shared without reading anything
    int64_t corrupt = 0;     // cache files that could not be read and were fetched again
  };
  const Counters& counters() const { return counters_; }

  // Delivers the picture for the address: from memory at once, else read from the cache folder
  // or downloaded (later). Requests for an address already being read, waiting or downloading
  // share that read or download.
  void getCachedWWW(const std::string& url, PictureCallback callback);
  // Shows the picture at `path` in `image`, then runs `callback` (also when none came).
  void LoadImageFromWeb(Image* image, const std::string& path, std::function<void()> callback = {});
  // The small (128 wide) or large (1024 wide) profile picture of `fbid`, or the avatar of
  // `pid` when `fbid` is empty. The avatar stands in until the photo arrives and stays when it
  // cannot be had. A view asked for again shows only the answer to the latest request.
  void loadSmallProfilePhoto(Image* image, const std::string& fbid, const std::string& pid);
  void loadSmallProfilePhoto(const std::vector<Image*>& imageArray, const std::string& fbid,
                             const std::string& pid);
  void loadLargeProfilePhoto(Image* image, const std::string& fbid, const std::string& pid);
  void loadLargeProfilePhoto(const std::vector<Image*>& imageArray, const std::string& fbid,
                             const std::string& pid);

  // The cache file name of an address: the MD5 (lower-case hex) of the Base64 text of its UTF-8
  // bytes, and ".lvimg". The same on every run and device.
  static std::string CacheFileName(const std::string& url);
  // "<data folder>/imgcache".
  static std::string CacheFolder();
  // Profile picture addresses on the social network's graph address (a setting).
  static std::string SmallProfilePhotoUrl(const std::string& fbid);
  static std::string LargeProfilePhotoUrl(const std::string& fbid);
  // The avatar position for a player id: its last character as a decimal digit; an id that
  // does not end in one gets a position from a digest of the whole id (stable on every run).
  static int AvatarIndex(const std::string& pid);
  static SpritePtr Avatar(const std::string& pid);

  // Replaces the network for the instances created afterwards (tests); empty: HTTP.
  static void UseFetch(PictureLoader::Fetch fetch);

 protected:
  void OnAwake() override;
  void OnDestroyed() override;
  void OnQuit() override;

 private:
  void StartDownloadRoutine();
  void OnDownloaded(PictureLoader::Result result);
  void QueueDownload(const std::string& url, const std::string& file, std::vector<PictureCallback> callbacks);
  void OnCacheRead(const std::string& url, const std::string& file, PictureLoader::Result result);
  void Remember(const std::string& url, const SpritePtr& sprite);
  // Shows a picture in one or more views when the answer belongs to their latest request.
  void LoadProfilePhoto(const std::vector<Image*>& images, const std::string& url, const std::string& pid);
  uint64_t Claim(Image* image);

  std::unique_ptr<PictureLoader> loader_;
  std::unique_ptr<PictureLoader> cacheReader_;  // cached files: read, checked, decoded
  WWWLoadObject current_;                       // the running download
  std::unordered_map<std::string, std::vector<PictureCallback>> reading_;  // url -> who waits for the read
  std::unordered_map<std::string, std::weak_ptr<Sprite>> inUse_;
  std::unordered_map<const Image*, uint64_t> latest_;  // view -> its latest request
  uint64_t nextTicket_ = 1;
  Counters counters_;
};

}  // namespace lv
