// The advertising SDK layer: rewarded videos shown by placement. One provider serves the
// process: the desktop provider (DesktopAds.h), made from the settings on first use, unless
// another was set (tests). Every completion runs on the main thread, in a later frame than the
// call that started it.
//
// A finished view carries the advertising network's id of that view: the game server asks the
// network about it before it pays a reward, so a client cannot claim a video it did not watch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lv {

enum class ShowResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };

struct AdShowOutcome {
  ShowResult result = ShowResult::Failed;
  std::string viewId;  // the network's id of the view (empty when none was shown)
};

struct AdShowOptions {
  std::string serverId;  // who watches: the game's player id, handed to the network with the view
};

using AdShowCallback = std::function<void(const AdShowOutcome&)>;

class AdsProvider {
 public:
  virtual ~AdsProvider() = default;
  // Whether this device can show adverts at all.
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual bool IsInitialized() const = 0;
  // Whether a video of the placement can be shown now; a provider may start loading one.
  virtual bool IsReady(const std::string& placementId) = 0;
  virtual bool IsShowing() const = 0;
  virtual void Show(const std::string& placementId, const AdShowOptions& options, AdShowCallback done) = 0;
  // Ends a show in progress (its callback does not run) and stops loading.
  virtual void Shutdown() {}
};

class Advertisement {
 public:
  static AdsProvider& Provider();
  static void SetProvider(std::unique_ptr<AdsProvider> provider);

  static bool isSupported() { return Provider().IsSupported(); }
  static bool isInitialized() { return Provider().IsInitialized(); }
  static void Initialize(const std::string& gameId) { Provider().Initialize(gameId); }
  static bool IsReady(const std::string& placementId) { return Provider().IsReady(placementId); }
  // True while a video covers the screen (the game's back key is the video's then).
  static bool isShowing();
  static void Show(const std::string& placementId, const AdShowOptions& options, AdShowCallback done) {
    Provider().Show(placementId, options, std::move(done));
  }
  // Shuts the provider down and forgets it (at exit and between tests).
  static void Shutdown();
};

}  // namespace lv
