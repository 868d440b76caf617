// The request popup's layout: over a veil, a card with the player's photo, name and profile
// text, then a friendship row and a duel row, each a caption over its price button, and the
// close button in the corner.
#include "core/LVColor.h"
#include "economy/ButtonPurchaseHandler.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerUserBasedPopup.h"

namespace lv {

using namespace kit;

namespace {
constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr Color kGrey{0.42f, 0.46f, 0.53f, 1};

// A caption over a price button; returns the row.
Element* Offer(Element& card, const char* name, float y, const char* icon, Text*& caption,
               ButtonPurchaseHandler*& price) {
  Element* row = Place(card, name, Center({0, y}, {360, 96}));
  Picture(*row, "Icon", Anchored(kTopLeft, {0, -2}, {28, 28}), icon,
          {.tint = LVColor::defaultTheme.Main().ToColor(), .keepAspect = true});
  caption = Label(*row, "Caption", Anchored(kTopLeft, {36, 0}, {320, 32}),
                  {.size = 19, .style = FontStyle::Bold, .color = kInk, .align = TextAnchor::MiddleLeft});
  Element* slot = Place(*row, "Purchase", Anchored(kBottom, {0, 0}, {300, 56}));
  price = BuildPurchaseButton(*slot);
  return row;
}
}  // namespace

PanelHandlerUserBasedPopup* BuildUserBasedPopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerUserBasedPopup>(parent, "PanelHandlerUserBasedPopup");
  Element* base = p->panelBase;
  Dim(*base);
  Element* card = Place(*base, "Card", Center({0, 0}, {420, 470}));
  Picture(*card, "panel", {.sliced = true});

  p->profilePic = Picture(*card, "profilePic", Anchored(kTop, {0, -22}, {96, 96}), "avatar_0",
                          {.keepAspect = true, .hits = true, .round = true});
  p->profilePicButton = p->profilePic->element()->add<Button>();
  p->textFieldName = Label(*card, "textFieldName", TopStrip(-124, 34),
                           {.size = 24, .style = FontStyle::Bold, .color = kInk, .own = true});
  p->textFieldBio =
      Label(*card, "textFieldBio", TopStrip(-158, 26), {.size = 15, .color = kGrey, .own = true});

  p->buttonFriendship =
      Offer(*card, "buttonFriendship", -20, "icon_friendship", p->textFieldFriendship, p->priceFriendship);
  p->buttonDuel = Offer(*card, "buttonDuel", -130, "icon_duel", p->textFieldDuel, p->priceDuel);

  Button* close = MakeButton(*card, "ButtonClose", Anchored(kTopRight, {-10, -10}, {44, 44}),
                             {.sprite = "button_round", .sliced = false},
                             Bind(p, &PanelHandlerUserBasedPopup::ButtonClickClose));
  Picture(*close->element(), "Icon", Center({0, 0}, {22, 22}), "icon_close");
  return p;
}

}  // namespace lv
