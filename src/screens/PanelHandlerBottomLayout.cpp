#include "screens/PanelHandlerBottomLayout.h"

#include "core/LVColor.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerBottom.h"

namespace lv {

using namespace kit;

namespace {

constexpr int kButtons = 5;

// The index-th of the bar's equal cells: an icon over its caption.
Button* NavButton(Element& bar, const char* name, int index, const char* icon, const std::string& caption) {
  const float step = 1.0f / kButtons;
  // Invisible: the whole cell takes the touches.
  Button* button = MakeButton(bar, name, Span({step * index, 0}, {step * (index + 1), 1}, {2, 4}, {-2, -4}),
                              {.tint = Color(1, 1, 1, 0)});
  Element& e = *button->element();
  e.get<ButtonTint>()->pressedColor = Color(0.7f, 0.7f, 0.7f, 1);
  Picture(e, "Icon", Anchored(kTop, {0, -8}, {46, 46}), icon, {.keepAspect = true});
  // Two lines under the icon for a long caption ("Upgrade Letter"), rather than a size too small
  // to read on a short screen.
  Label(e, "Text", BottomStrip(2, 31),
        {.size = 12, .style = FontStyle::Bold, .color = LVColor::White.ToColor(), .wrap = true}, caption);
  return button;
}

Element* Badge(Element& button, const char* name, Text** text) {
  Element* badge = Place(button, name, Anchored(kTop, {22, -10}, {30, 30}).pivotAt(kCenter));
  Picture(*badge, "badge", {.tint = LVColor::defaultTheme.Main().ToColor()});
  *text = Caption(*badge, {.size = 16, .style = FontStyle::Bold, .color = LVColor::White.ToColor()});
  badge->SetActive(false);
  return badge;
}

}  // namespace

PanelHandlerBottom* BuildPanelHandlerBottom(Element& parent) {
  Element* bar = Place(parent, "PanelBottom", BottomStrip(0, layout::kBottomBarHeight));
  Picture(*bar, "bar_bottom",
          {.tint = LVColor::defaultTheme.BackDark().ToColor(), .sliced = true, .hits = true});

  Button* menu = NavButton(*bar, "ButtonMenu", 0, "icon_home", Localization::MENU());
  Button* invites = NavButton(*bar, "ButtonInvites", 1, "icon_duel", Localization::INVITES());
  Button* letters = NavButton(*bar, "ButtonLetters", 2, "icon_letters", Localization::UPGRADE_LETTER());
  Button* friends = NavButton(*bar, "ButtonFriends", 3, "icon_chat", Localization::FRIENDS());
  Button* shop = NavButton(*bar, "ButtonShop", 4, "icon_shop", Localization::SHOP());

  auto* bottom = bar->add<PanelHandlerBottom>();
  bottom->badgeInvites = Badge(*invites->element(), "BadgeInvites", &bottom->textBadgeInvites);
  bottom->badgeMessage = Badge(*friends->element(), "BadgeMessage", &bottom->textBadgeMessage);
  menu->onClick.AddListener(Bind(bottom, &PanelHandlerBottom::OpenMenuScreen));
  invites->onClick.AddListener(Bind(bottom, &PanelHandlerBottom::OpenInvitesScreen));
  letters->onClick.AddListener(Bind(bottom, &PanelHandlerBottom::OpenLetterUpgradeScreen));
  friends->onClick.AddListener(Bind(bottom, &PanelHandlerBottom::OpenFriendsScreen));
  shop->onClick.AddListener(Bind(bottom, &PanelHandlerBottom::OpenShopScreen));
  return bottom;
}

}  // namespace lv
