// Start-up of the presentation layer for main() and tests: the drawing backends, the art drawn
// at the screen's density, and sound (silent when headless or without a device).
#pragma once

namespace lv {
class Engine;
}

namespace lv::app {

// Makes the "sdl" and "offscreen" backends available (before CreateBackend).
void RegisterPresentationBackends();
// After engine.start(): draws the art (when the backend draws) and opens audio.
void StartPresentation(Engine& engine, bool headless);
// Before the engine goes away.
void StopPresentation();

}  // namespace lv::app
