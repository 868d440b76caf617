#include "profiles/WebImageController.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "net/MD5Util.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"
#include "platform/services/PictureDownload.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"

namespace lv {
namespace {

constexpr size_t kSweepAt = 512;  // forgotten sprites are swept from the in-use table past this

PictureLoader::Fetch& FetchOverride() {
  static PictureLoader::Fetch fetch;
  return fetch;
}

// HTTP GET with the picture limits: a silent server counts as failed after the picture
// time-out, an answer that is not 2xx as no picture, a body past 8 MiB is cut off.
PictureLoader::Fetched HttpFetch(const std::string& url, const std::atomic<bool>& cancel) {
  const HttpOptions o = PictureDownloadOptions();
  HttpResponse r = HttpGet(url, o, &cancel);
  PictureLoader::Fetched out;
  if (!r.error.empty()) {
    out.error = r.error;
  } else if (r.status < 200 || r.status >= 300) {
    out.error = "HTTP status " + std::to_string(r.status);
  } else {
    out.ok = true;
    out.body = std::move(r.body);
  }
  return out;
}

// The cache reader's "fetch": the cache file's bytes (its path stands where an address would).
PictureLoader::Fetched ReadCacheFile(const std::string& path, const std::atomic<bool>&) {
  PictureLoader::Fetched out;
  if (auto bytes = files::ReadFile(path, &out.error, kMaxPictureBytes)) {
    out.ok = true;
    out.body = std::move(*bytes);
  }
  return out;
}

bool StoreFile(const std::string& path, std::string_view bytes, std::string* error) {
  return files::WriteFileAtomically(path, bytes, 0600, error);
}

void SetPicture(Image* image, const SpritePtr& sprite) {
  if (image && sprite) image->sprite = sprite;
}

}  // namespace

const std::vector<std::string>& WebImageController::avatars() {
  static const std::vector<std::string> names = {"avatar_0", "avatar_1", "avatar_2", "avatar_3", "avatar_4",
                                                 "avatar_5", "avatar_6", "avatar_7", "avatar_8", "avatar_9"};
  return names;
}

void WebImageController::UseFetch(PictureLoader::Fetch fetch) { FetchOverride() = std::move(fetch); }

void WebImageController::OnAwake() {
  PictureLoader::Fetch fetch = FetchOverride() ? FetchOverride() : PictureLoader::Fetch(&HttpFetch);
  loader_ = std::make_unique<PictureLoader>(std::move(fetch), &StoreFile, &RunOnMainThread);
  cacheReader_ = std::make_unique<PictureLoader>(&ReadCacheFile, nullptr, &RunOnMainThread);
}

void WebImageController::OnDestroyed() {
  if (loader_) loader_->Shutdown();
  if (cacheReader_) cacheReader_->Shutdown();
}

void WebImageController::OnQuit() {
  if (loader_) loader_->Shutdown();
  if (cacheReader_) cacheReader_->Shutdown();
}

std::string WebImageController::CacheFileName(const std::string& url) {
  return MD5Util::Md5Sum(crypto::Base64Encode(url)) + ".lvimg";
}

std::string WebImageController::CacheFolder() { return (AppFolders().data / "imgcache").string(); }

namespace {
// The id as one path segment: an id the server sent cannot reach another path or add a query.
std::string PathSegment(const std::string& id) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : id) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}
}  // namespace

std::string WebImageController::SmallProfilePhotoUrl(const std::string& fbid) {
  return CurrentSettings().graphUrl + PathSegment(fbid) + "/picture?type=normal&width=128";
}

std::string WebImageController::LargeProfilePhotoUrl(const std::string& fbid) {
  return CurrentSettings().graphUrl + PathSegment(fbid) + "/picture?type=large&width=1024";
}

int WebImageController::AvatarIndex(const std::string& pid) {
  if (pid.empty()) return 0;
  const char last = pid.back();
  if (last >= '0' && last <= '9') return last - '0';
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : pid) h = (h ^ c) * 16777619u;
  return static_cast<int>(h % 10);
}

SpritePtr WebImageController::Avatar(const std::string& pid) {
  return SpriteLibrary::Instance().Get(avatars()[static_cast<size_t>(AvatarIndex(pid))]);
}

void WebImageController::Remember(const std::string& url, const SpritePtr& sprite) {
  if (!sprite) return;
  if (inUse_.size() >= kSweepAt) {
    for (auto it = inUse_.begin(); it != inUse_.end();)
      it = it->second.expired() ? inUse_.erase(it) : std::next(it);
  }
  inUse_[url] = sprite;
}

void WebImageController::getCachedWWW(const std::string& url, PictureCallback callback) {
  if (auto it = inUse_.find(url); it != inUse_.end()) {
    if (SpritePtr sprite = it->second.lock()) {
      ++counters_.memoryHits;
      if (callback) callback(sprite);
      return;
    }
    inUse_.erase(it);
  }
  const std::filesystem::path folder = CacheFolder();
  std::string error;
  if (!files::EnsureDirectory(folder, 0700, false, &error))
    log::Warn("[WebImage] cannot create the picture cache {}: {}", folder.string(), error);
  const std::filesystem::path file = folder / CacheFileName(url);
  if (auto reading = reading_.find(url); reading != reading_.end()) {
    reading->second.push_back(std::move(callback));
    return;
  }
  std::error_code ec;
  if (cacheReader_ && std::filesystem::exists(file, ec)) {
    // Read and decoded off the main thread: a large or hostile file never holds up a frame.
    reading_[url].push_back(std::move(callback));
    cacheReader_->Load(
        file.string(), "",
        Bind(this,
             [url, path = file.string()](WebImageController* self, PictureLoader::Result result) {
               self->OnCacheRead(url, path, std::move(result));
             }),
        url);
    return;
  }
  QueueDownload(url, file.string(), {std::move(callback)});
}

void WebImageController::OnCacheRead(const std::string& url, const std::string& file,
                                     PictureLoader::Result result) {
  auto node = reading_.extract(url);
  std::vector<PictureCallback> callbacks =
      node.empty() ? std::vector<PictureCallback>{} : std::move(node.mapped());
  if (result.sprite) {
    ++counters_.diskHits;
    Remember(url, result.sprite);
    for (auto& cb : callbacks)
      if (cb) cb(result.sprite);
    return;
  }
  // A damaged cache file is fetched again rather than shown as nothing for good.
  ++counters_.corrupt;
  log::Warn("[WebImage] cached picture of {} unreadable ({}): fetching it again", url, result.error);
  std::error_code ec;
  std::filesystem::remove(file, ec);
  QueueDownload(url, file, std::move(callbacks));
}

void WebImageController::QueueDownload(const std::string& url, const std::string& file,
                                       std::vector<PictureCallback> callbacks) {
  auto join = [&callbacks](WWWLoadObject& load) {
    for (auto& cb : callbacks) load.callbacks.push_back(std::move(cb));
  };
  if (isProcessing && current_.webPath == url) return join(current_);
  for (WWWLoadObject& waiting : processList)
    if (waiting.webPath == url) return join(waiting);
  processList.push_back(WWWLoadObject{url, file, {}});
  join(processList.back());
  log::Debug("[WebImage] queue: {}", processList.size());
  StartDownloadRoutine();
}

void WebImageController::StartDownloadRoutine() {
  if (isProcessing || processList.empty() || !loader_) return;
  current_ = std::move(processList.front());
  processList.pop_front();
  log::Debug("processing... {}", current_.webPath);
  if (!processList.empty()) log::Debug("next... {}", processList.front().webPath);
  isProcessing = true;
  ++counters_.downloads;
  loader_->Load(current_.webPath, current_.filePath, Bind(this, &WebImageController::OnDownloaded));
}

void WebImageController::OnDownloaded(PictureLoader::Result result) {
  WWWLoadObject done = std::move(current_);
  current_ = {};
  if (result.sprite) {
    if (!result.storeError.empty())
      log::Warn("[WebImage] picture of {} not cached: {}", done.webPath, result.storeError);
    Remember(done.webPath, result.sprite);
  } else {
    ++counters_.failed;
    log::Warn("[WebImage] no picture from {}: {}", done.webPath, result.error);
    std::error_code ec;
    std::filesystem::remove(done.filePath, ec);
  }
  // Callbacks may ask for more pictures: they queue behind this one, which is no longer running
  // only once every caller has been served.
  for (auto& cb : done.callbacks)
    if (cb) cb(result.sprite);
  isProcessing = false;
  log::Debug("[WebImage] queue: {}", processList.size());
  StartDownloadRoutine();
}

uint64_t WebImageController::Claim(Image* image) {
  const uint64_t ticket = nextTicket_++;
  latest_[image] = ticket;
  return ticket;
}

void WebImageController::LoadImageFromWeb(Image* image, const std::string& path,
                                          std::function<void()> callback) {
  if (!image) return;
  const uint64_t ticket = Claim(image);
  Weak<Image> view(image);
  getCachedWWW(path, Bind(this, [view, image, ticket, callback = std::move(callback)](
                                    WebImageController* self, SpritePtr picture) {
                 auto it = self->latest_.find(image);
                 const bool latest = it != self->latest_.end() && it->second == ticket;
                 if (latest) self->latest_.erase(it);
                 if (latest && view.get()) SetPicture(view.get(), picture);
                 if (callback) callback();
               }));
}

void WebImageController::LoadProfilePhoto(const std::vector<Image*>& images, const std::string& url,
                                          const std::string& pid) {
  const SpritePtr avatar = Avatar(pid);
  struct Target {
    Weak<Image> view;
    Image* key;
    uint64_t ticket;
  };
  std::vector<Target> targets;
  for (Image* image : images) {
    if (!image) continue;
    if (avatar) image->sprite = avatar;
    if (url.empty()) {
      latest_.erase(image);  // an older photo request must not replace the avatar
      continue;
    }
    targets.push_back(Target{Weak<Image>(image), image, Claim(image)});
  }
  if (targets.empty()) return;
  getCachedWWW(url, Bind(this, [targets](WebImageController* self, SpritePtr picture) {
                 for (const Target& t : targets) {
                   auto it = self->latest_.find(t.key);
                   if (it == self->latest_.end() || it->second != t.ticket) continue;
                   self->latest_.erase(it);
                   if (Image* view = t.view.get()) SetPicture(view, picture);
                 }
               }));
}

void WebImageController::loadSmallProfilePhoto(Image* image, const std::string& fbid,
                                               const std::string& pid) {
  loadSmallProfilePhoto(std::vector<Image*>{image}, fbid, pid);
}

void WebImageController::loadSmallProfilePhoto(const std::vector<Image*>& imageArray, const std::string& fbid,
                                               const std::string& pid) {
  LoadProfilePhoto(imageArray, fbid.empty() ? std::string() : SmallProfilePhotoUrl(fbid), pid);
}

void WebImageController::loadLargeProfilePhoto(Image* image, const std::string& fbid,
                                               const std::string& pid) {
  loadLargeProfilePhoto(std::vector<Image*>{image}, fbid, pid);
}

void WebImageController::loadLargeProfilePhoto(const std::vector<Image*>& imageArray, const std::string& fbid,
                                               const std::string& pid) {
  LoadProfilePhoto(imageArray, fbid.empty() ? std::string() : LargeProfilePhotoUrl(fbid), pid);
}

}  // namespace lv
