#include "economy/RewardedVideos.h"

#include <utility>

#include "economy/AdsController.h"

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

}  // namespace lv
