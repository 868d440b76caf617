#include "economy/ButtonRewardVideoHandler.h"

#include <cmath>

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataPlayer.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

using Json = nlohmann::ordered_json;

ButtonRewardVideoHandler::Hooks& ButtonRewardVideoHandler::hooks() {
  static Hooks wired;
  return wired;
}

void ButtonRewardVideoHandler::Awake() {
  if (!button) button = element()->get<Button>();
  if (button) button->onClick.AddListener(BindAlive(this, [this] { userTapped(); }));
}

void ButtonRewardVideoHandler::OnDestroy() { StopAnimations(); }

void ButtonRewardVideoHandler::Start() {
  if (rewardCover) baseCoverPosition = rewardCover->element()->rt.anchoredPosition;
  const Affine world = element()->localToWorld();
  baseScaleFactor = std::hypot(world.c, world.d) * kPunchPerScale;
  if (rewardCover) rewardCover->color.a = 0;
  if (rewardBox) rewardBox->color.a = 0;
  if (textInfo) textInfo->color.a = 0;
  if (button) button->interactable = false;
  GlobalData* g = GlobalData::Instance();
  if (g && g->isLoggedIn()) InitAfterLogin();
}

void ButtonRewardVideoHandler::InitAfterLogin() {
  log::Line("!!! === InitAfterLogin ");
  if (hooks().videos.isSupported()) checkRewardVideoStatus();
}

void ButtonRewardVideoHandler::checkRewardVideoStatus() {
  CancelInvoke("checkRewardVideoStatus");
  if (!hooks().videos.isReady()) {
    Invoke("checkRewardVideoStatus", kVideoCheckSeconds, [this] { checkRewardVideoStatus(); });
    return;
  }
  SendRequest(hooks().request, ServerRequest::REWARD_VIDEO_REMAINING_TIME(), Json::object(),
              BindAlive(this, [this](const Json& reply) {
                if (log::Enabled()) log::Line("REWARD_VIDEO_REMAINING_TIME: " + json::Dump(reply));
                const Json* time = json::FindPath(reply, {"data", "time"});
                const double wait = json::ToDouble(time, 0);
                if (wait <= 0) {
                  StartRewardButtonAnimation();
                } else {
                  Invoke("StartRewardButtonAnimation", static_cast<float>(wait),
                         [this] { StartRewardButtonAnimation(); });
                }
              }));
}

void ButtonRewardVideoHandler::StopAnimations() {
  if (idleLid_) idleLid_->Kill();
  if (idleBox_) idleBox_->Kill();
  idleLid_.reset();
  idleBox_.reset();
  if (boxContainer) DOKill(boxContainer);
  if (rewardBox) {
    DOKill(rewardBox);
    DOKill(rewardBox->element());
  }
  if (rewardCover) {
    DOKill(rewardCover);
    DOKill(rewardCover->element());
  }
  if (textInfo) DOKill(textInfo);
}

void ButtonRewardVideoHandler::StartRewardButtonAnimation() {
  StopAnimations();
  if (rewardCover) {
    DOFade(rewardCover, 1, 1);
    rewardCover->element()->rt.anchoredPosition = baseCoverPosition;
    rewardCover->element()->rt.localRotation = 0;
  }
  if (rewardBox) {
    DOFade(rewardBox, 1, 1);
    rewardBox->element()->rt.localRotation = 0;
  }
  if (boxContainer) boxContainer->rt.localScale = {1, 1};
  if (textInfo) DOFade(textInfo, 1, 1);
  available_ = true;
  if (button) button->interactable = true;
  idleAnimaton();
}

void ButtonRewardVideoHandler::idleAnimaton() {
  if (idleLid_) idleLid_->Kill();
  if (idleBox_) idleBox_->Kill();
  if (boxContainer) DOKill(boxContainer);
  // The lid and the box shake now and then; the whole box springs up and down.
  SequencePtr shake = NewSequence();
  if (rewardCover) shake->Insert(0.5f, DOPunchRotation(rewardCover->element(), 4, 0.5f, 10, 1));
  if (rewardBox) shake->Insert(0.5f, DOPunchRotation(rewardBox->element(), -2, 0.5f, 10, 1));
  shake->AppendInterval(1);
  shake->SetLoops(-1, LoopType::Incremental);
  shake->SetLink(this);
  idleLid_ = shake;
  SequencePtr spring = NewSequence();
  if (boxContainer) {
    const float s = baseScaleFactor;
    spring->Insert(0, DOPunchScale(boxContainer, {s, 5 * s}, 2, 5, 1));
  }
  spring->AppendInterval(3);
  spring->SetLoops(-1, LoopType::Incremental);
  spring->SetLink(this);
  idleBox_ = spring;
}

void ButtonRewardVideoHandler::userTapped() {
  if (!available_ || !hooks().videos.show) return;
  available_ = false;
  if (button) button->interactable = false;
  StopAnimations();
  if (rewardCover) {
    Element* lid = rewardCover->element();
    const Vec2 from = lid->rt.anchoredPosition;
    DOAnchorPos(lid, {from.x, from.y * 4}, 1.25f);
    DOFade(rewardCover, 0, 1)->SetDelay(0.25f);
  }
  if (rewardBox) DOFade(rewardBox, 0, 1)->SetDelay(1);
  if (textInfo) DOFade(textInfo, 0, 0.5f);
  hooks().videos.show(
      BindAlive(this, [this](ShowResult result, const std::string&) { OnVideo(static_cast<int>(result)); }));
}

void ButtonRewardVideoHandler::OnVideo(int result) {
  OnRewardedVideo(
      static_cast<ShowResult>(result),
      [this] {
        SendRequest(
            hooks().request, ServerRequest::REWARD_VIDEO_VIEWED(), Json::object(),
            BindAlive(this,
                      [this](const Json& reply) {
                        const int32_t gems = json::ToInt(json::FindPath(reply, {"data", "gained", "gem"}), 0);
                        GlobalData* g = GlobalData::Instance();
                        if (g && g->player) g->player->gem += gems;
                        EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
                        std::string text = Localization::REWARD_VIDEO_COMPLETED_TEXT();
                        const std::string placeholder = "VALUE_1";
                        for (size_t at = text.find(placeholder); at != std::string::npos;
                             at = text.find(placeholder, at + 1)) {
                          text.replace(at, placeholder.size(), std::to_string(gems));
                        }
                        if (hooks().showConfirm) {
                          hooks().showConfirm(Localization::REWARD_VIDEO_COMPLETED_TITLE(), text,
                                              Localization::OKAY());
                        } else {
                          log::Line("[Reward] " + text);
                        }
                        checkRewardVideoStatus();
                      }),
            BindAlive(this, [this](const std::string&) { checkRewardVideoStatus(); }));
      },
      [this] { checkRewardVideoStatus(); });
}

}  // namespace lv
