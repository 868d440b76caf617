#include "economy/AdsController.h"

#include "core/GlobalData.h"
#include "data/DataPlayer.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace lv {

void AdsController::Start() {
  if (!Advertisement::isSupported()) {
    log::Line("[Ads] adverts are not supported on this device");
    return;
  }
  Advertisement::Initialize(CurrentSettings().adsGameId);
  // Asking starts loading the first video and its clip, so that it is ready before the player
  // asks for it (no wait behind a spinner on the first show).
  Advertisement::IsReady(REWARD_VIDEO_PLACEMENT_ID);
}

bool AdsController::isRewardVideoReady() {
  return Advertisement::isInitialized() && Advertisement::IsReady(REWARD_VIDEO_PLACEMENT_ID);
}

void AdsController::ShowRewardVideoAd(Callback callback) {
  AdShowOptions options;
  GlobalData* g = GlobalData::Instance();
  if (g && g->player && g->player->pid) options.serverId = *g->player->pid;
  Advertisement::Show(REWARD_VIDEO_PLACEMENT_ID, options,
                      [callback = std::move(callback)](const AdShowOutcome& o) {
                        if (callback) callback(o.result, o.viewId);
                      });
}

}  // namespace lv
