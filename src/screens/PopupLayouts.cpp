/*
 * Builds the three popups on a shared frame: a full-screen root, a dimmed panel and a card. In the
 * two popups with buttons, Title, Body and CardButton fill the card. Each builder puts the
 * controller on the root and hands it the elements it will change. Button actions are attached
 * last, because they need both the controller and the finished button.
 */
#include "screens/PopupLayouts.h"

#include "core/LVColor.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLoading.h"

namespace lv {

using namespace kit;

namespace {

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};

// Root + panelBase + card; returns the card.
Element* Frame(Element& parent, const char* name, Vec2 cardSize, Element** root, Element** panel) {
  *root = Place(parent, name, Fill());
  *panel = Place(**root, "Panel", Fill());
  (*panel)->add<CanvasGroup>();
  Picture(**panel, "", {.tint = Color{0, 0, 0, 0.6f}, .hits = true});  // takes every touch behind the popup
  Element* card = Place(**panel, "Window", Center({0, 0}, cardSize));
  Picture(*card, "panel", {.sliced = true, .hits = true});
  return card;
}

// The title and the body of a card with buttons at its bottom.
Text* Title(Element& card) {
  // A strip 56 high, from 20 to 76 below the card's top edge, inset 24 at each side.
  return Label(card, "Title", Span(kTopLeft, kTopRight, {24, -76}, {-24, -20}),
               {.size = 28, .style = FontStyle::Bold, .color = kInk, .wrap = true});
}
Text* Body(Element& card) {
  // Leaves 104 at the bottom and 84 at the top, so a card 340 high gives the text 152. Buttons
  // reach up to 24 + 64 = 88, which keeps 16 clear below it.
  return Label(card, "Body", Fill({24, 104}, {-24, -84}), {.size = 22, .color = kInk, .wrap = true});
}

// A button at the bottom of the card; returns its caption.
Text* CardButton(Element& card, const char* name, float anchorX, float width, const char* sprite,
                 Button** button) {
  *button = MakeButton(card, name, Anchored({anchorX, 0}, {0, 24}, {width, 64}).pivotAt(kBottom),
                       {.sprite = sprite});
  return Caption(*(*button)->element(),
                 {.size = 24, .style = FontStyle::Bold, .color = LVColor::White.ToColor()});
}

}  // namespace

PopupConfirm* BuildPopupConfirm(Element& parent) {
  Element *root, *panel;
  Element* card = Frame(parent, "PopupConfirm", {420, 340}, &root, &panel);
  // The controller sits on the root and panelBase is its child, so deactivating the panel leaves
  // the controller's own element active.
  auto* popup = root->add<PopupConfirm>();
  popup->panelBase = panel;
  popup->textFieldTitle = Title(*card);
  popup->textFieldBody = Body(*card);
  Button* ok = nullptr;
  popup->textFieldOk = CardButton(*card, "ButtonOk", 0.5f, 220, "button_primary", &ok);
  ok->onClick.AddListener(Bind(popup, &PopupConfirm::ButtonClickOk));
  return popup;
}

PanelHandlerYesNoPopup* BuildYesNoPopup(Element& parent) {
  Element *root, *panel;
  Element* card = Frame(parent, "PanelHandlerYesNoPopup", {420, 340}, &root, &panel);
  auto* popup = root->add<PanelHandlerYesNoPopup>();
  popup->panelBase = panel;
  popup->textFieldTitle = Title(*card);
  popup->textFieldBody = Body(*card);
  Button* positive = nullptr;
  Button* negative = nullptr;
  // On the 420 wide card the centres fall at 0.72 * 420 = 302.4 and 0.28 * 420 = 117.6. With width
  // 170 the buttons leave a gap of 14.8 between them.
  popup->textFieldPositive = CardButton(*card, "ButtonPositive", 0.72f, 170, "button_primary", &positive);
  popup->textFieldNegative = CardButton(*card, "ButtonNegative", 0.28f, 170, "button_secondary", &negative);
  positive->onClick.AddListener(Bind(popup, &PanelHandlerYesNoPopup::ButtonClickPositive));
  negative->onClick.AddListener(Bind(popup, &PanelHandlerYesNoPopup::ButtonClickNegative));
  return popup;
}

PopupLoading* BuildPopupLoading(Element& parent) {
  Element *root, *panel;
  Element* card = Frame(parent, "PopupLoading", {360, 260}, &root, &panel);
  auto* popup = root->add<PopupLoading>();
  popup->panelBase = panel;
  // The pivot is at the centre, so the logo turns in place when PopupLoading changes its rotation;
  // a pivot on the edge would make it swing round.
  popup->imageLogo = Place(*card, "Logo", Anchored(kTop, {0, -84}, {96, 96}).pivotAt(kCenter));
  Picture(*popup->imageLogo, "logo_loading", {.keepAspect = true});
  popup->textInfo = Label(*card, "Info", Span(kBottomLeft, kBottomRight, {20, 20}, {-20, 110}),
                          {.size = 24, .color = kInk, .wrap = true});
  // The loading popup starts hidden; callers show it when they wait.
  panel->SetActive(false);
  return popup;
}

void BuildPopups(Element& parent) {
  // Later elements lie over earlier ones, so the loading popup covers the other two.
  BuildYesNoPopup(parent);
  BuildPopupConfirm(parent);
  BuildPopupLoading(parent);
}

}  // namespace lv
