// The element tree of the sign-in screen, under `panel` (the scene's root panel):
//
//   Logo                      the game's mark
//   Title                     lettrovexText
//   Tagline                   a line under the title
//   ButtonGuest/Text          guestLoginText      -> ButtonClickDeviceLogin
//   ButtonFacebook/Icon, Text facebookLoginText   -> ButtonClickFacebookLogin
//   Version                   the client's version
//   PanelLogin                the controller
#pragma once

namespace lv {

class Element;
class PanelLogin;

PanelLogin* BuildPanelLogin(Element& panel);

}  // namespace lv
