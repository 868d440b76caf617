#include "screens/PanelHandlerGameNotification.h"

#include "core/LVColor.h"
#include "core/Singleton.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PlayerPhoto.h"
#include "screens/ShortText.h"

namespace lv {

using Type = PanelHandlerGameNotification::Type;

Type PanelHandlerGameNotification::TypeFrom(int32_t value) {
  return value >= 0 && value <= 5 ? static_cast<Type>(value) : Type::MessageReceived;
}

const char* PanelHandlerGameNotification::Name(Type type) {
  switch (type) {
    case Type::DuelInvite:
      return "DuelInvite";
    case Type::FriendshipInvite:
      return "FriendshipInvite";
    case Type::MessageReceived:
      return "MessageReceived";
    case Type::ServerReward:
      return "ServerReward";
    case Type::Warning:
      return "Warning";
    case Type::Other:
      return "Other";
  }
  return "MessageReceived";
}

PanelHandlerGameNotification* PanelHandlerGameNotification::Instance() {
  return SingleInstance<PanelHandlerGameNotification>::Get();
}

void PanelHandlerGameNotification::Awake() {
  if (!SingleInstance<PanelHandlerGameNotification>::Claim(this)) {
    duplicate_ = true;
    return;
  }
  SceneManager::DontDestroyOnLoad(element());
}

void PanelHandlerGameNotification::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerGameNotification>::Release(this);
}

void PanelHandlerGameNotification::Start() {
  if (duplicate_ || panelBase == nullptr || panelStartPosition == nullptr) return;
  if (!IsTweening(panelBase)) panelBase->rt.anchoredPosition = panelStartPosition->rt.anchoredPosition;
}

void PanelHandlerGameNotification::SetTexts(const std::string& title, const std::string& description) {
  if (textTitle) textTitle->text = title;
  if (textDescription) textDescription->text = ShortText(description, kDescriptionLimit);
}

void PanelHandlerGameNotification::ShowNotification(Type type, const std::string& title,
                                                    const std::string& description) {
  const Color main = LVColor::defaultTheme.Main().ToColor();
  const Color white = LVColor::White.ToColor();
  if (imageNotification) {
    imageNotification->round = false;  // icons keep their corners
    switch (type) {
      case Type::DuelInvite:
        imageNotification->setSprite(spriteDuelRequest);
        imageNotification->color = main;
        break;
      case Type::FriendshipInvite:
        imageNotification->setSprite(spriteFriendshipRequest);
        imageNotification->color = main;
        break;
      case Type::MessageReceived:
        imageNotification->setSprite(spriteEmpty);
        break;
      case Type::ServerReward:
        log::Line(std::string("REWARD GIVEN : ") + Name(type));
        imageNotification->setSprite(spriteDailyReward);
        imageNotification->color = white;
        break;
      case Type::Warning:
        imageNotification->setSprite(spriteWarning);
        imageNotification->color = white;
        break;
      case Type::Other:
        imageNotification->setSprite(spriteOther);
        imageNotification->color = white;
        break;
    }
  }
  SetTexts(title, description);
  ShowNotifocationWithAnimation();
}

void PanelHandlerGameNotification::ShowNotification(const std::string& fbid, const std::string& pid,
                                                    const std::string& title,
                                                    const std::string& description) {
  if (imageNotification) {
    imageNotification->color = LVColor::White.ToColor();
    imageNotification->round = true;  // a photo, cut round as in the lists
    photo::LoadSmall(imageNotification, fbid, pid);
  }
  SetTexts(title, description);
  ShowNotifocationWithAnimation();
}

void PanelHandlerGameNotification::ShowNotifocationWithAnimation() {
  if (element()) element()->SetAsLastSibling();
  if (panelBase == nullptr || panelStartPosition == nullptr || panelEndPosition == nullptr) return;
  // Two movements on one banner would fight over its position: the new banner takes over.
  DOKill(panelBase);
  DOAnchorPos(panelBase, panelEndPosition->rt.anchoredPosition, kSlideSeconds);
  DOAnchorPos(panelBase, panelStartPosition->rt.anchoredPosition, kSlideSeconds)->SetDelay(kReturnDelay);
}

void PanelHandlerGameNotification::CloseNotification() {
  if (panelBase == nullptr || panelStartPosition == nullptr) return;
  DOKill(panelBase);
  DOAnchorPos(panelBase, panelStartPosition->rt.anchoredPosition, kSlideSeconds);
}

bool PanelHandlerGameNotification::isShowing() const {
  if (panelBase == nullptr || panelStartPosition == nullptr) return false;
  const Vec2 d = panelBase->rt.anchoredPosition - panelStartPosition->rt.anchoredPosition;
  return d.x * d.x + d.y * d.y > 0.25f;
}

}  // namespace lv
