// Draws every picture of the client at start-up (no art files ship): tiles, board cells with
// their bonus labels per language, flags, avatars, icons, the loading logo, buttons and panels.
// The sprites land in SpriteLibrary under the names listed below.
#pragma once

#include <string>
#include <vector>

namespace lv::art {

// Languages of the bonus cells and flags, in the board's order.
inline const std::vector<std::string> kBoardLanguages = {"az", "en", "fr", "it", "tr"};

// Sprite names:
//   tile, tile_board, tile_shadow, block_1, block_2L_<lang>, block_3L_<lang>, block_2W_<lang>,
//   block_3W_<lang>, flag_<lang>, avatar_0 .. avatar_9, icon_<name> for kIconNames, logo_loading,
//   logo_title, button_primary, button_secondary, button_dark, button_light, button_round,
//   panel, panel_dark, panel_shadow, bar_top, bar_bottom, pill, badge, input, toggle_on,
//   toggle_off, check_on, check_off, scroll_handle, points_badge, board_frame, background,
//   white, circle, rounded, rounded_small, progress_back, progress_fill, glow.
inline const std::vector<std::string> kIconNames = {
    "duel", "friendship", "reward",    "warning", "other", "gold", "gem",  "energy",  "recycle",  "zoom",
    "home", "sound_on",   "sound_off", "close",   "back",  "chat", "shop", "letters", "settings", "play"};

// The bonus label of a cell kind ("L2", "L3", "W2", "W3") in a board language.
std::string BonusLabel(const std::string& key, const std::string& lang);

// Draws everything at the given pixel density (pixels per layout unit; 1 = 480 x 800 canvas)
// into SpriteLibrary. Returns the number of sprites made.
int BuildArt(float pixelsPerUnit);

// All sprites laid out on one sheet (for a look at the art); written as PNG. False on failure.
bool WriteContactSheet(const std::string& pngPath);

}  // namespace lv::art
