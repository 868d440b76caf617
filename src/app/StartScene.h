// The start scene: it holds the long-lived objects that must wake first (the global state,
// and what `populate` adds, e.g. the request layer) and hands over to "Login" loaded in the
// background.
#pragma once

#include <functional>

namespace lv {

class Element;

inline constexpr const char* kStartSceneName = "Start";

// Registers the start scene. `populate` adds further objects to its root (called while the
// scene is built, so their Awake runs before the hand-over).
void RegisterStartScene(std::function<void(Element& root)> populate = {});

}  // namespace lv
