// A small scene of every kind of widget, on an engine with a stepped clock, for the scene tests.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Engine.h"

namespace lv {

class Element;
class OffscreenBackend;

struct UiTestScene {
  // Builds the engine (offscreen at 480 x 800, so one unit is one pixel, or null) and the scene.
  explicit UiTestScene(bool draw = true);
  ~UiTestScene();

  void frames(int n = 1) { engine->advanceFrames(n, 1.0 / 60); }

  std::unique_ptr<Engine> engine;
  std::shared_ptr<SteppedClock> clock;
  OffscreenBackend* offscreen = nullptr;
  int clicks = 0;
  int backPresses = 0;
  std::string log;  // input field events in order: "change:ab end:ab cancel:..."
};

}  // namespace lv
