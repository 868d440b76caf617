// The scene "Game": the board screen with its popups. RegisterGameScene also adds "board" to
// the automation door's state (board id, size, rack with cells, preview points, send lock).
#pragma once

namespace lv::app {

void RegisterGameScene();

}  // namespace lv::app
