#include "net/PanelLoginLayout.h"

#include "core/LVColor.h"
#include "net/PanelLogin.h"
#include "platform/Version.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

constexpr Color kFacebookBlue{0.094f, 0.467f, 0.949f, 1};

// A wide button centred horizontally, `y` units above the bottom; returns its caption.
Text* WideButton(Element& parent, const char* name, float y, const char* sprite, Color tint,
                 Button** button) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 0}, {0.5f, 0})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({0, y})
      .setSizeDelta({372, 78});
  auto* image = e->add<Image>();
  image->setSprite(sprite);
  image->type = Image::Type::Sliced;
  image->color = tint;
  *button = e->add<Button>();
  e->add<ButtonTint>();
  Element* caption = e->AddChild("Text");
  caption->stretch();
  caption->rt.setOffsetMin({68, 0});
  caption->rt.setOffsetMax({-24, 0});
  auto* text = caption->add<Text>("", 22);
  text->fontStyle = FontStyle::Bold;
  text->color = LVColor::White.ToColor();
  text->wrap = false;
  return text;
}

void ButtonIcon(Element& button, const char* sprite) {
  Element* icon = button.AddChild("Icon");
  icon->setAnchors({0, 0.5f}, {0, 0.5f})
      .setPivot({0, 0.5f})
      .setAnchoredPosition({22, 0})
      .setSizeDelta({38, 38});
  auto* image = icon->add<Image>();
  image->setSprite(sprite);
  image->preserveAspect = true;
  image->raycastTarget = false;
}

}  // namespace

PanelLogin* BuildPanelLogin(Element& panel) {
  Element* logo = panel.AddChild("Logo");
  logo->setAnchors({0.5f, 1}, {0.5f, 1})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({0, -200})
      .setSizeDelta({340, 120});
  auto* logoImage = logo->add<Image>();
  logoImage->setSprite("logo_title");
  logoImage->preserveAspect = true;
  logoImage->raycastTarget = false;

  Element* title = panel.AddChild("Title");
  title->setAnchors({0, 1}, {1, 1})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({0, -360})
      .setSizeDelta({-40, 72});
  auto* titleText = title->add<Text>("", 54);
  titleText->fontStyle = FontStyle::Bold;
  titleText->color = LVColor::White.ToColor();
  titleText->wrap = false;
  titleText->bestFit = true;
  titleText->minSize = 30;
  titleText->maxSize = 54;

  Element* tagline = panel.AddChild("Tagline");
  tagline->setAnchors({0, 1}, {1, 1})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({0, -412})
      .setSizeDelta({-60, 32});
  auto* taglineText = tagline->add<Text>("TR  ·  EN", 20);
  taglineText->color = LVColor::defaultTheme.Lightest().ToColor();

  Button* guest = nullptr;
  Button* facebook = nullptr;
  Text* guestText = WideButton(panel, "ButtonGuest", 250, "button_primary", LVColor::White.ToColor(), &guest);
  Text* facebookText = WideButton(panel, "ButtonFacebook", 154, "button_light", kFacebookBlue, &facebook);
  ButtonIcon(*guest->element(), "icon_play");
  ButtonIcon(*facebook->element(), "icon_friendship");

  Element* version = panel.AddChild("Version");
  version->setAnchors({0, 0}, {1, 0})
      .setPivot({0.5f, 0})
      .setAnchoredPosition({0, 18})
      .setSizeDelta({-40, 24});
  auto* versionText = version->add<Text>(std::string("v") + ApplicationVersion(), 15);
  versionText->color = Color(1, 1, 1, 0.55f);

  auto* login = panel.AddChild("PanelLogin")->add<PanelLogin>();
  login->lettrovexText = titleText;
  login->guestLoginText = guestText;
  login->facebookLoginText = facebookText;
  guest->onClick.AddListener(Bind(login, &PanelLogin::ButtonClickDeviceLogin));
  facebook->onClick.AddListener(Bind(login, &PanelLogin::ButtonClickFacebookLogin));
  return login;
}

}  // namespace lv
