// The scene "Game": the board screen with its popups.
#pragma once

namespace lv::app {

void RegisterGameScene();

}  // namespace lv::app
