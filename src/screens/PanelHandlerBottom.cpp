#include "screens/PanelHandlerBottom.h"

#include <string>

#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Singleton.h"
#include "net/ServerOnlineAction.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Log.h"
#include "platform/services/Numbers.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

PanelManager::Panel Current() {
  PanelManager* m = PanelManager::Instance();
  return m != nullptr ? m->currentPanel : PanelManager::Panel::Login;
}

// A badge holds two digits: past 99 it only says there are more.
std::string BadgeText(int32_t count) { return count > 99 ? "99+" : std::to_string(count); }

void SetBadge(Element* badge, Text* text, int32_t count) {
  if (badge == nullptr) return;
  badge->SetActive(count > 0);
  if (count > 0 && text != nullptr) text->text = BadgeText(count);
}

}  // namespace

PanelHandlerBottom* PanelHandlerBottom::Instance() { return SingleInstance<PanelHandlerBottom>::Get(); }

void PanelHandlerBottom::Awake() {
  if (!SingleInstance<PanelHandlerBottom>::Claim(this)) duplicate_ = true;
}

void PanelHandlerBottom::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerBottom>::Release(this);
}

void PanelHandlerBottom::Start() {
  if (duplicate_) return;
  if (badgeInvites) badgeInvites->SetActive(false);
  if (badgeMessage) badgeMessage->SetActive(false);
  UpdateBadgeNumbers();
}

void PanelHandlerBottom::OnEnable() {
  if (duplicate_) return;
  subscriptions_.push_back(
      EventManager::Subscribe(ServerOnlineAction::USER_RECEIVED_DUEL_REQUEST(),
                              EventListener::Of(this, &PanelHandlerBottom::UpdateBadgeNumbers)));
  subscriptions_.push_back(
      EventManager::Subscribe(ServerOnlineAction::USER_RECEIVED_FRIENDSHIP_REQUEST(),
                              EventListener::Of(this, &PanelHandlerBottom::UpdateBadgeNumbers)));
  subscriptions_.push_back(EventManager::Subscribe(
      ServerOnlineAction::USER_RECEIVED_MESSAGE(),
      EventListener::Of(this, &PanelHandlerBottom::UpdateMessageBadgeNumbersAutomatically)));
}

void PanelHandlerBottom::OnDisable() { subscriptions_.clear(); }

bool PanelHandlerBottom::IfNotSamePanel(PanelManager::Panel shouldNotEqualToThisPanelName) const {
  return shouldNotEqualToThisPanelName != Current();
}

void PanelHandlerBottom::Open(PanelManager::Panel target) {
  if (!IfNotSamePanel(target)) return;
  PanelManager* m = PanelManager::Instance();
  // A screen this scene lacks must not blank the lobby: the current screen stays.
  if (m == nullptr || !m->HasScreen(target)) return;
  m->HideActivePanel();
  m->ShowScreen(target);
}

void PanelHandlerBottom::OpenMenuScreen() { Open(PanelManager::Panel::Menu); }
void PanelHandlerBottom::OpenInvitesScreen() { Open(PanelManager::Panel::Invites); }
void PanelHandlerBottom::OpenFriendsScreen() { Open(PanelManager::Panel::Friends); }
void PanelHandlerBottom::OpenShopScreen() { Open(PanelManager::Panel::Shop); }

void PanelHandlerBottom::OpenLetterUpgradeScreen() {
  if (!IfNotSamePanel(PanelManager::Panel::Letters)) return;
  if (SceneManager::HasScene(kLettersScene)) {
    SceneManager::LoadSceneAsync(kLettersScene);
  } else {
    log::Line("[PanelHandlerBottom] no \"Letters\" scene in this client");
  }
  Open(PanelManager::Panel::Letters);
}

void PanelHandlerBottom::UpdateBadgeNumbers() {
  SetBadge(badgeInvites, textBadgeInvites,
           SaturatingAdd(GlobalData::countDuelInviteRequests, GlobalData::countFriendshipInviteRequests));
  SetBadge(badgeMessage, textBadgeMessage, GlobalData::countUnreadMessages);
}

void PanelHandlerBottom::UpdateMessageBadgeNumbersAutomatically() { UpdateBadgeNumbers(); }

}  // namespace lv
