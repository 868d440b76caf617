#include "app/StartScene.h"

#include "platform/services/Log.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"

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
    root.AddChild("StartSceneLoader")->add<StartSceneLoader>();
    if (populate) populate(root);
  });
}

}  // namespace lv
