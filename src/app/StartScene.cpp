#include "app/StartScene.h"

#include "core/GlobalData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Log.h"

namespace lv {
namespace {

// When it first runs, starts loading "Login" in the background; nothing else.
class StartSceneLoader : public Behaviour {
 public:
  void Start() override {
    if (!SceneManager::HasScene("Login")) {
      log::Warn("[Start] no \"Login\" scene registered");
      return;
    }
    SceneManager::LoadSceneAsync("Login");
  }
};

}  // namespace

void RegisterStartScene(std::function<void(Element& root)> populate) {
  SceneManager::Register(kStartSceneName, [populate](Element& root) {
    // The global state wakes with the first scene and keeps itself alive from then on.
    root.AddChild("GlobalData")->add<GlobalData>();
    root.AddChild("StartSceneLoader")->add<StartSceneLoader>();
    if (populate) populate(root);
  });
}

}  // namespace lv
