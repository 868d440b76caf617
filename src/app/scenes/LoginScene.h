// Assembly of the game's scenes from the layouts of their controllers, and the parts every
// scene shares: the background panel, the foreground cover and the popups in front.
#pragma once

namespace lv {

class Element;
class ForegroundEffectHandler;
struct Popups;

namespace app {

// The skeleton of a scene: root / Panel (panelBase: background) and the cover
// (root / Panel / Foreground, driven by root / ForegroundEffectHandler).
struct SceneFrame {
  Element* root = nullptr;
  Element* panel = nullptr;
  ForegroundEffectHandler* cover = nullptr;
};
SceneFrame BuildSceneFrame(Element& root);
// The three popups, in front of everything the scene holds so far.
void AddScenePopups(Element& root);
// The popups of the scene on display, for a screen's hooks (each looked up when used, so the
// same Popups serves every scene).
Popups ScenePopups();

// "Login": the sign-in screen.
void RegisterLoginScene();

// Registers every game scene (wiring the hooks below first), and adds the long-lived objects
// of the start scene (request layer, back key) to `startRoot`.
void RegisterClientScenes();
// Points the hooks of the request layer, the word list and the sign-in screen at the popups
// and the sound of the scene on display, looked up when they are needed.
void WireSceneHooks();
void PopulateStartScene(Element& startRoot);

}  // namespace app
}  // namespace lv
