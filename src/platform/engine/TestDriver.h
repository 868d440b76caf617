// Drives the engine the way a user would, for tests and the automation driver: taps, drags and
// key presses injected as input events, with frames stepped in between (on a SteppedClock the
// frames are frameDt long; on the real clock they run as fast as they can).
#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace lv {

class Element;
class Engine;

// The centre of an element's bounds on the screen (pixels).
Vec2 ScreenCenter(const Element& e);
// The element the pointer would hit at the element's centre is e or inside e.
bool IsHittable(const Element& e);
// Down, one frame, up, one frame. False (and nothing injected) if e is not hittable.
bool Tap(Engine& engine, const Element& e, double frameDt = 1.0 / 60);
void TapAt(Engine& engine, Vec2 screen, double frameDt = 1.0 / 60);
// Down at from, `steps` moves to `to` (one frame each), up; screen pixels.
void DragPath(Engine& engine, Vec2 from, Vec2 to, int steps = 8, double frameDt = 1.0 / 60);
void PressKey(Engine& engine, Key key, double frameDt = 1.0 / 60);

}  // namespace lv
