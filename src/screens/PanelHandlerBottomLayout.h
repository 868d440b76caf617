// The element tree of the bottom bar, anchored to the bottom of `parent` (kHeight units high):
//
//   PanelBottom                 the bar (PanelHandlerBottom)
//     ButtonMenu                lobby              -> OpenMenuScreen
//     ButtonInvites             requests           -> OpenInvitesScreen
//       BadgeInvites/Text       open duel and friendship requests
//     ButtonLetters             letter upgrades    -> OpenLetterUpgradeScreen
//     ButtonFriends             friends and chat   -> OpenFriendsScreen
//       BadgeMessage/Text       unread messages
//     ButtonShop                shop               -> OpenShopScreen
//   each button: Icon, Text (caption)
#pragma once

namespace lv {

class Element;
class PanelHandlerBottom;

namespace layout {
inline constexpr float kBottomBarHeight = 96;
}

PanelHandlerBottom* BuildPanelHandlerBottom(Element& parent);

}  // namespace lv
