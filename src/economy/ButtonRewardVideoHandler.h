// The lobby's reward button: a gift box that appears, with an idle animation, once a rewarded
// video is ready and the server's waiting time is over; a tap opens the box and shows the video,
// and a video watched to the end earns the gems the server grants.
#pragma once

#include <functional>
#include <string>

#include "economy/RewardedVideos.h"
#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Tween.h"

namespace lv {

class Button;
class Element;
class Image;
class Text;

class ButtonRewardVideoHandler : public Behaviour {
 public:
  // What the scene that builds the button gives it.
  struct Hooks {
    Requester request;      // unset: the request layer
    RewardedVideos videos;  // unset: no video is offered
    // The confirmation popup (title, body, button); unset: logged.
    std::function<void(const std::string&, const std::string&, const std::string&)> showConfirm;
  };
  static Hooks& hooks();

  Image* rewardBox = nullptr;
  Image* rewardCover = nullptr;
  Element* boxContainer = nullptr;
  Text* textInfo = nullptr;
  Button* button = nullptr;
  Vec2 baseCoverPosition{};
  float baseScaleFactor = 0;

  static constexpr float kVideoCheckSeconds = 5;
  // The box's idle punch in scale units per unit of the button's own scale.
  static constexpr float kPunchPerScale = 0.02f;

  void InitAfterLogin();
  void checkRewardVideoStatus();
  void StartRewardButtonAnimation();
  void idleAnimaton();
  void userTapped();

  // The box is shown and takes taps (between the server's waiting time and a tap).
  bool available() const { return available_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StopAnimations();
  void OnVideo(int result);
  TweenPtr idleLid_, idleBox_;
  bool available_ = false;
};

}  // namespace lv
