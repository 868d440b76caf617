// The scene "Game": the board screen with the turn intro, the score screen, the definition
// and letter-change popups and the common popups. RegisterGameScene also adds "board" to
// the automation door's state (board id, size, rack with cells, preview points, send lock).
#pragma once

namespace lv {
class Element;
}

namespace lv::app {

// Builds the scene's tree under `root` (also used by tests).
void BuildGameScene(Element& root);
// Registers the scene and points the board screen's hooks at the turn overlays.
void RegisterGameScene();
// The part of RegisterGameScene that ties the best-play search and keyboard play to the turn
// cycle (tests that stand in for the overlays wire it again after clearing the hooks).
void WireBestPlayAndKeys();

}  // namespace lv::app
