#include "screens/PanelHandlerBottomLayout.h"

#include "core/LVColor.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerBottom.h"

namespace lv {
namespace {

constexpr int kButtons = 5;

Button* NavButton(Element& bar, const char* name, int index, const char* icon, const std::string& caption) {
  const float step = 1.0f / kButtons;
  Element* e = bar.AddChild(name);
  e->setAnchors({step * index, 0}, {step * (index + 1), 1});
  e->rt.setOffsetMin({2, 4});
  e->rt.setOffsetMax({-2, -4});
  auto* hit = e->add<Image>();
  hit->color = Color(1, 1, 1, 0);  // invisible, takes the touches of the whole cell
  auto* button = e->add<Button>();
  auto* tint = e->add<ButtonTint>();
  tint->pressedColor = Color(0.7f, 0.7f, 0.7f, 1);

  Element* iconElement = e->AddChild("Icon");
  iconElement->setAnchors({0.5f, 1}, {0.5f, 1})
      .setPivot({0.5f, 1})
      .setAnchoredPosition({0, -8})
      .setSizeDelta({46, 46});
  auto* image = iconElement->add<Image>();
  image->setSprite(icon);
  image->preserveAspect = true;
  image->raycastTarget = false;

  Element* label = e->AddChild("Text");
  label->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setAnchoredPosition({0, 4}).setSizeDelta({0, 24});
  auto* text = label->add<Text>(caption, 12);
  text->fontStyle = FontStyle::Bold;
  text->color = LVColor::White.ToColor();
  text->wrap = false;
  return button;
}

Element* Badge(Element& button, const char* name, Text** text) {
  Element* badge = button.AddChild(name);
  badge->setAnchors({0.5f, 1}, {0.5f, 1})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({22, -10})
      .setSizeDelta({30, 30});
  auto* image = badge->add<Image>();
  image->setSprite("badge");
  image->color = LVColor::defaultTheme.Main().ToColor();
  image->raycastTarget = false;
  Element* label = badge->AddChild("Text");
  label->stretch();
  *text = label->add<Text>("", 16);
  (*text)->fontStyle = FontStyle::Bold;
  (*text)->color = LVColor::White.ToColor();
  (*text)->wrap = false;
  badge->SetActive(false);
  return badge;
}

}  // namespace

PanelHandlerBottom* BuildPanelHandlerBottom(Element& parent) {
  Element* bar = parent.AddChild("PanelBottom");
  bar->setAnchors({0, 0}, {1, 0})
      .setPivot({0.5f, 0})
      .setAnchoredPosition({0, 0})
      .setSizeDelta({0, layout::kBottomBarHeight});
  auto* back = bar->add<Image>();
  back->setSprite("bar_bottom");
  back->type = Image::Type::Sliced;
  back->color = LVColor::defaultTheme.BackDark().ToColor();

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
