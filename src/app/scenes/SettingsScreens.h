// Settings, language, sounds and push notifications in the scenes that use them:
//   any scene   the question popup's sound as it opens;
//   "MainMenu"  the settings popup (profile text, sign-out) and the language selection, over the
//               lobby's screens; the lobby's flag opens the language selection and the gear
//               beside it the settings popup; the lobby's sound button switches the sound off
//               and on; the back key closes whichever is open;
//   "Game"      the effects of the board: letters laid and taken back, the letter-change bin,
//               the score screen's result.
// A language saved in the selection becomes current at once and, once the server agreed, is
// stored and reloads the word list and the lobby's data.
#pragma once

namespace lv {

class Element;

namespace app {

struct MainMenuLayout;

// The two popups over the lobby's screens, and the gear that opens the settings popup.
void AddSettingsPopups(MainMenuLayout& l);
// The hooks that do not depend on a scene (once, when the scenes are registered).
void WireSettings();
// The board's, the bin's and the score screen's sounds.
void WireGameSounds();

}  // namespace app
}  // namespace lv
