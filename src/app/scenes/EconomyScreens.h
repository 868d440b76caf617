// The economy's screens in the scenes that show them, and the hooks that tie them together:
//   "MainMenu"  the Shop screen (bottom bar, price buttons), the single-purchase and present
//               popups, the lobby's reward button;
//   "Game"      the energy refill popup and the shop over the board, for the price buttons there.
// A price button whose balance is short opens the shop of the scene on display; leaving the shop
// goes back to where the player came from and sets that price button up again.
#pragma once

namespace lv {

class Element;

namespace app {

struct MainMenuLayout;

void AddShop(MainMenuLayout& l);
void AddRewardButton(MainMenuLayout& l);
// Over the lobby's screens and under the scene's message popups.
void AddEconomyPopups(Element& root);
// The game's refill popup and shop, over the board and under the message popups.
void AddGameEconomy(Element& root);
// The hooks that do not depend on a scene (once, when the scenes are registered).
void WireEconomy();

}  // namespace app
}  // namespace lv
