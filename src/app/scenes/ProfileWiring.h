// The profiles wired into the client: the opponent profile (opened from the board, the score
// screen's request popup, the hot players, the friends list, the chat and the requests), the
// own profile (the lobby's settings button), report and block, sign-out (the own profile and
// the settings popup), the server's push for a social update, and what the automation door
// reads of them.
#pragma once

namespace lv {

class Element;

namespace app {

struct MainMenuLayout;

// The three popups of the profiles, in front of what `root` holds so far (the lobby and the
// board scenes build them before the scene's message popups).
void AddProfilePopups(Element& root);

// The lobby's profile card leads to the own profile too.
void AddOwnProfileLink(MainMenuLayout& l);

// Signing out: the stored sign-in, the social-network session, the player's state and the
// player's own pictures in the cache folder forgotten; then the "Login" scene.
void SignOut();

void WireProfiles();

}  // namespace app
}  // namespace lv
