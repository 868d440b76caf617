/*
 * Logs and fades the waiting message, and turns the logo a little on each update by reading its
 * angle, advancing it and writing it back.
 */
#include "screens/PopupLoading.h"

#include <cmath>

#include "core/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

namespace lv {

PopupLoading* PopupLoading::Instance() { return SingleInstance<PopupLoading>::Get(); }

void PopupLoading::Awake() { duplicate_ = !SingleInstance<PopupLoading>::Claim(this); }

void PopupLoading::ShowPanel(const std::string& loadingMessage) {
  log::Line(loadingMessage);
  FadeInPanels();
  if (textInfo != nullptr) textInfo->text = loadingMessage;
}

void PopupLoading::FadeOutPanels() {
  log::Line("[PopupLoading] FadeOutPanels, shown: " + std::string(isShown() ? "yes" : "no"));
  // Qualified, since a plain call would reach this method again and never end.
  PopupBasic::FadeOutPanels();
}

void PopupLoading::Update() {
  if (imageLogo == nullptr) return;
  // Only z turns; the frame's duration keeps the speed independent of the frame rate.
  euler = {0, 0, imageLogo->rt.localRotation};
  // A frame of 0.02 s adds 1 degree; 359.5 becomes 360.5 and wraps to 0.5.
  euler[2] = std::fmod(euler[2] + kDegreesPerSecond * Time::deltaTime(), 360.0f);
  imageLogo->rt.localRotation = euler[2];
}

}  // namespace lv
