// Scenes: named builders that fill a fresh scene root. LoadScene tears the current scene down
// now (OnDisable / OnDestroy run at once, memory is freed at the end of the frame) and builds
// the new one; LoadSceneAsync does the same at the start of the next frame. Elements moved
// to DontDestroyOnLoad survive every load; they live under a persistent root drawn above the
// scene.
//
//   SceneManager::Register("Login", [](Element& root) { BuildLogin(root); });
//   SceneManager::LoadScene("Login");
//
// While a builder runs, Awake / OnEnable are held back and run for the whole tree once it is
// built (so Awake can find siblings and children).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Signal.h"

namespace lv {

class Element;

using SceneBuilder = std::function<void(Element& root)>;

// Progress of a LoadSceneAsync. With allowSceneActivation false the load waits (isDone stays
// false) until it is set to true.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool HasScene(const std::string& name);
  // False (and a log line) if the name is not registered.
  static bool LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::string GetActiveSceneName();
  static void DontDestroyOnLoad(Element* e);
  // The root of the active scene (named after it) and the root of the survivors.
  static Element* sceneRoot();
  static Element* persistentRoot();
  // A path of names from the scene root, then from the persistent root.
  static Element* Find(const std::string& path);
  // Raised after a scene has been built and activated.
  static Signal<const std::string&>& sceneLoaded();
};

}  // namespace lv
