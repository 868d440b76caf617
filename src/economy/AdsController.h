// The rewarded-video controller: one long-lived instance over the advertising SDK layer, for
// the lobby's reward button and the energy refill. A reward request names no video: the game
// server pays the videos it served to the player and that were watched to the end.
#pragma once

#include <functional>
#include <string>

#include "core/Singleton.h"
#include "platform/sdk/Advertising.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class AdsController : public Singleton<AdsController> {
 public:
  using Json = nlohmann::ordered_json;
  using Callback = std::function<void(ShowResult result, const std::string& viewId)>;

  const std::string REWARD_VIDEO_PLACEMENT_ID = "rewardedVideo";

  bool isRewardVideoReady();
  // Shows a video of the placement; `callback` gets the result (in a later frame).
  void ShowRewardVideoAd(Callback callback);

 protected:
  // When it first runs: the SDK, if it supports this device, with the advertising game id.
  void Start() override;
};

}  // namespace lv
