// How a screen offers a rewarded video: through a RewardedVideos. The scene that assembles the
// screen gives it the ads controller (AdsVideos()); a test gives it a scripted one. A part left
// unset offers no video.
#pragma once

#include <functional>
#include <string>

#include "platform/sdk/Advertising.h"

namespace lv {

using VideoShown = std::function<void(ShowResult result, const std::string& viewId)>;

struct RewardedVideos {
  std::function<bool()> supported;       // this device shows adverts at all
  std::function<bool()> ready;           // a video can be shown now
  std::function<void(VideoShown)> show;  // shows one; the result comes in a later frame

  bool isSupported() const { return supported && supported(); }
  bool isReady() const { return ready && ready(); }
};

// The ads controller (made on first use) as a RewardedVideos.
RewardedVideos AdsVideos();

// What every offer of a video does with its result: a finished video runs `reward` (the
// screen claims the reward from the server); a skipped or failed one is logged, earns nothing
// and runs `noReward`.
void OnRewardedVideo(ShowResult result, const std::function<void()>& reward,
                     const std::function<void()>& noReward);

}  // namespace lv
