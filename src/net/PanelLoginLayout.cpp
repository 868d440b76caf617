/*
 * Lays out the sign-in panel: logo, title and tagline hang from the top, while the two buttons and
 * the version line stand on the bottom. The login component is added last and is handed the title
 * and both captions, which it fills when it starts; the buttons are then wired to its two click
 * methods.
 */
#include "net/PanelLoginLayout.h"

#include "core/LVColor.h"
#include "net/PanelLogin.h"
#include "platform/Version.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

using namespace kit;

namespace {

constexpr Color kFacebookBlue{0.094f, 0.467f, 0.949f, 1};

// A wide button centred horizontally, `y` units above the bottom, with an icon on its left;
// returns its caption.
Text* WideButton(Element& parent, const char* name, float y, const ButtonLook& look, const char* icon,
                 Button** button) {
  *button = MakeButton(parent, name, Anchored(kBottom, {0, y}, {372, 78}).pivotAt(kCenter), look);
  Element& e = *(*button)->element();
  Text* caption = Caption(e, {.size = 22, .style = FontStyle::Bold, .color = LVColor::White.ToColor()}, "",
                          {68, 0}, {-24, 0});
  Picture(e, "Icon", Anchored(kLeft, {22, 0}, {38, 38}), icon, {.keepAspect = true});
  return caption;
}

}  // namespace

PanelLogin* BuildPanelLogin(Element& panel) {
  Picture(panel, "Logo", Anchored(kTop, {0, -200}, {340, 120}).pivotAt(kCenter), "logo_title",
          {.keepAspect = true});
  // Offsets count down from the top edge: the title ends at -396, just where the tagline starts,
  // so the two have to be moved together.
  Text* titleText = Label(panel, "Title", Span(kTopLeft, kTopRight, {20, -396}, {-20, -324}),
                          {.size = 54, .style = FontStyle::Bold, .color = LVColor::White.ToColor()});
  Label(panel, "Tagline", Span(kTopLeft, kTopRight, {30, -428}, {-30, -396}),
        {.size = 20, .color = LVColor::defaultTheme.Lightest().ToColor(), .fit = false}, "TR  ·  EN");

  Button* guest = nullptr;
  Button* facebook = nullptr;
  Text* guestText = WideButton(panel, "ButtonGuest", 250, {.sprite = "button_primary"}, "icon_play", &guest);
  Text* facebookText =
      WideButton(panel, "ButtonFacebook", 154, {.sprite = "button_light", .tint = kFacebookBlue},
                 "icon_friendship", &facebook);

  Label(panel, "Version", Span(kBottomLeft, kBottomRight, {20, 18}, {-20, 42}),
        {.size = 15, .color = Color(1, 1, 1, 0.55f)}, std::string("v") + ApplicationVersion());

  auto* login = panel.AddChild("PanelLogin")->add<PanelLogin>();
  // Set before the component starts, because Start skips a caption whose pointer is null.
  login->lettrovexText = titleText;
  login->guestLoginText = guestText;
  login->facebookLoginText = facebookText;
  guest->onClick.AddListener(Bind(login, &PanelLogin::ButtonClickDeviceLogin));
  facebook->onClick.AddListener(Bind(login, &PanelLogin::ButtonClickFacebookLogin));
  return login;
}

}  // namespace lv
