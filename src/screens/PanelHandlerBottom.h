// The bottom bar of the lobby scene: five navigation buttons and the badges of the open
// requests and the unread messages. While enabled it listens for the pushes that change them.
#pragma once

#include <vector>

#include "core/EventManager.h"
#include "platform/engine/Behaviour.h"
#include "screens/PanelManager.h"

namespace lv {

class Element;
class Text;

class PanelHandlerBottom : public Behaviour {
 public:
  static PanelHandlerBottom* Instance();

  Element* badgeInvites = nullptr;
  Element* badgeMessage = nullptr;
  Text* textBadgeInvites = nullptr;
  Text* textBadgeMessage = nullptr;

  void OpenMenuScreen();
  void OpenInvitesScreen();
  void OpenLetterUpgradeScreen();
  void OpenFriendsScreen();
  void OpenShopScreen();

  void UpdateBadgeNumbers();
  void UpdateMessageBadgeNumbersAutomatically();
  // True when `shouldNotEqualToThisPanelName` is not the active screen.
  bool IfNotSamePanel(PanelManager::Panel shouldNotEqualToThisPanelName) const;

  // The scene the letter-upgrade button starts loading.
  static constexpr const char* kLettersScene = "Letters";

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Open(PanelManager::Panel target);
  bool duplicate_ = false;
  std::vector<Subscription> subscriptions_;  // the pushes heard while enabled
};

}  // namespace lv
