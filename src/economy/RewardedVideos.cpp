#include "economy/RewardedVideos.h"

#include <utility>

#include "economy/AdsController.h"
#include "platform/services/Log.h"

namespace lv {

RewardedVideos AdsVideos() {
  RewardedVideos v;
  v.supported = [] { return Advertisement::isSupported(); };
  v.ready = [] {
    AdsController* ads = AdsController::Instance();
    return ads && ads->isRewardVideoReady();
  };
  v.show = [](VideoShown done) {
    if (AdsController* ads = AdsController::Instance()) ads->ShowRewardVideoAd(std::move(done));
  };
  return v;
}

void OnRewardedVideo(ShowResult result, const std::function<void()>& reward,
                     const std::function<void()>& noReward) {
  switch (result) {
    case ShowResult::Finished:
      log::Line("Video completed - Offer a reward to the player");
      if (reward) reward();
      return;
    case ShowResult::Skipped:
      log::Warn("Video was skipped - Do NOT reward the player");
      break;
    case ShowResult::Failed:
      log::Error("Video failed to show");
      break;
  }
  if (noReward) noReward();
}

}  // namespace lv
