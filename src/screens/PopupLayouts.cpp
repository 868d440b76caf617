#include "screens/PopupLayouts.h"

#include "core/LVColor.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLoading.h"

namespace lv {
namespace {

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};

// Root + panelBase + card; returns the card.
Element* Frame(Element& parent, const char* name, Vec2 cardSize, Element** root, Element** panel) {
  *root = parent.AddChild(name);
  (*root)->stretch();
  *panel = (*root)->AddChild("Panel");
  (*panel)->stretch();
  (*panel)->add<CanvasGroup>();
  (*panel)->add<Image>()->color = kDim;  // takes every touch behind the popup
  Element* card = (*panel)->AddChild("Window");
  card->setSizeDelta(cardSize);
  auto* background = card->add<Image>();
  background->setSprite("panel");
  background->type = Image::Type::Sliced;
  return card;
}

Text* Label(Element& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax,
            float size, FontStyle style) {
  Element* e = parent.AddChild(name);
  e->setAnchors(anchorMin, anchorMax);
  e->rt.setOffsetMin(offsetMin);
  e->rt.setOffsetMax(offsetMax);
  auto* text = e->add<Text>("", size);
  text->fontStyle = style;
  text->color = kInk;
  return text;
}

// A button at the bottom of the card; returns its caption.
Text* CardButton(Element& card, const char* name, float anchorX, float width, const char* sprite,
                 Button** button) {
  Element* e = card.AddChild(name);
  e->setAnchors({anchorX, 0}, {anchorX, 0})
      .setPivot({0.5f, 0})
      .setAnchoredPosition({0, 24})
      .setSizeDelta({width, 64});
  auto* image = e->add<Image>();
  image->setSprite(sprite);
  image->type = Image::Type::Sliced;
  *button = e->add<Button>();
  Element* caption = e->AddChild("Text");
  caption->stretch();
  auto* text = caption->add<Text>("", 24);
  text->fontStyle = FontStyle::Bold;
  text->color = LVColor::White.ToColor();
  return text;
}

}  // namespace

PopupConfirm* BuildPopupConfirm(Element& parent) {
  Element *root, *panel;
  Element* card = Frame(parent, "PopupConfirm", {420, 340}, &root, &panel);
  auto* popup = root->add<PopupConfirm>();
  popup->panelBase = panel;
  popup->textFieldTitle = Label(*card, "Title", {0, 1}, {1, 1}, {24, -76}, {-24, -20}, 28, FontStyle::Bold);
  popup->textFieldBody = Label(*card, "Body", {0, 0}, {1, 1}, {24, 104}, {-24, -84}, 22, FontStyle::Normal);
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
  popup->textFieldTitle = Label(*card, "Title", {0, 1}, {1, 1}, {24, -76}, {-24, -20}, 28, FontStyle::Bold);
  popup->textFieldBody = Label(*card, "Body", {0, 0}, {1, 1}, {24, 104}, {-24, -84}, 22, FontStyle::Normal);
  Button* positive = nullptr;
  Button* negative = nullptr;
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
  Element* logo = card->AddChild("Logo");
  logo->setAnchors({0.5f, 1}, {0.5f, 1})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({0, -84})
      .setSizeDelta({96, 96});
  auto* image = logo->add<Image>();
  image->setSprite("logo_loading");
  image->preserveAspect = true;
  image->raycastTarget = false;
  popup->imageLogo = logo;
  popup->textInfo = Label(*card, "Info", {0, 0}, {1, 0}, {20, 20}, {-20, 110}, 24, FontStyle::Normal);
  // The loading popup starts hidden; callers show it when they wait.
  panel->SetActive(false);
  return popup;
}

void BuildPopups(Element& parent) {
  BuildYesNoPopup(parent);
  BuildPopupConfirm(parent);
  BuildPopupLoading(parent);
}

}  // namespace lv
