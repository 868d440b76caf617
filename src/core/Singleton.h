// Single-instance controllers.
//
// Singleton<T>: a long-lived service component. T::Instance() finds the T in the loaded scenes
// or creates an element "T (Singleton)" carrying a T, kept alive across scene loads. Once the
// application quits, or once the registered instance is destroyed, Instance() returns nullptr
// (with a warning) for the rest of the run. A later engine in the same process is a new run.
//
//   class AudioController : public Singleton<AudioController> {
//     void OnAwake() override { ... }  // Awake of the surviving instance only
//   };
//
// SingleInstance<T>: the registration of controllers that exist once per scene (screens,
// popups, the global state). The first to Claim is Instance(); a later one removes its element.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Log.h"

namespace lv {

namespace detail {

// "lv::AudioController" -> "AudioController".
template <class T>
std::string ShortTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

inline std::vector<std::function<void()>>& SingletonResetters() {
  static std::vector<std::function<void()>> resetters;
  return resetters;
}

}  // namespace detail

// Forgets every Singleton's instance and shutting-down flag (tests that run several engines).
inline void ResetAllSingletonsForTesting() {
  for (auto& reset : detail::SingletonResetters()) reset();
}

template <class T>
class Singleton : public Behaviour {
 public:
  static T* Instance() {
    // A new engine is a new run (tests start several in one process): forget the old one.
    if (m_ShuttingDown && !m_ShutDownRun.get() && Engine::current() != nullptr &&
        Engine::current()->persistentRoot() != nullptr) {
      ResetForTesting();
    }
    if (m_ShuttingDown) {
      log::Warn("[Singleton] Instance '{}' already destroyed. Returning null.", detail::ShortTypeName<T>());
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    RegisterResetter();
    if (T* existing = m_Instance.get()) return existing;
    Engine* engine = Engine::current();
    if (engine == nullptr) return nullptr;
    for (Element* root : {engine->sceneRoot(), engine->persistentRoot()}) {
      if (root == nullptr) continue;
      if (T* found = root->getInChildren<T>()) {
        m_Instance = found;
        return found;
      }
    }
    Element* holder =
        engine->persistentRoot() != nullptr ? engine->persistentRoot()->AddChild(CreatedName()) : nullptr;
    if (holder == nullptr) return nullptr;
    T* created = holder->add<T>();
    m_Instance = created;
    SceneManager::DontDestroyOnLoad(holder);
    return created;
  }

  // The live instance, or null; never creates one (for readers that must change nothing).
  static T* Existing() { return m_ShuttingDown ? nullptr : m_Instance.get(); }

  static bool ShuttingDown() { return m_ShuttingDown; }
  // Name of the element Instance() creates.
  static std::string CreatedName() { return detail::ShortTypeName<T>() + " (Singleton)"; }

  static void ResetForTesting() {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Instance.reset();
    m_ShuttingDown = false;
    m_ShutDownRun.reset();
  }

 protected:
  // Hooks for the derived class; they run for the registered instance only.
  virtual void OnAwake() {}
  virtual void OnDestroyed() {}
  virtual void OnQuit() {}

  void Awake() final {
    T* self = static_cast<T*>(this);
    {
      std::lock_guard<std::recursive_mutex> guard(m_Lock);
      RegisterResetter();
      T* current = m_Instance.get();
      if (current != nullptr && current != self) {
        // Only the first one serves; a duplicate removes itself without touching the state.
        duplicate_ = true;
        Destroy(element());
        return;
      }
      m_Instance = self;
    }
    OnAwake();
  }

  void OnDestroy() final {
    if (duplicate_ || m_Instance.get() != static_cast<T*>(this)) return;
    MarkShuttingDown();
    OnDestroyed();
  }

  void OnApplicationQuit() final {
    MarkShuttingDown();
    if (!duplicate_) OnQuit();
  }

  bool isDuplicate() const { return duplicate_; }

 private:
  static void MarkShuttingDown() {
    m_ShuttingDown = true;
    Engine* engine = Engine::current();
    m_ShutDownRun = engine != nullptr ? engine->persistentRoot() : nullptr;
  }

  static void RegisterResetter() {
    static bool registered = false;
    if (!registered) {
      registered = true;
      detail::SingletonResetters().push_back([] { ResetForTesting(); });
    }
  }

  bool duplicate_ = false;
  static inline Weak<T> m_Instance{};
  static inline bool m_ShuttingDown = false;
  static inline Weak<Element> m_ShutDownRun{};  // the run (its persistent root) that ended the service
  static inline std::recursive_mutex m_Lock{};  // recursive: creating the T runs its Awake, which registers
};

// Registration of a controller that exists once per scene (or once per run, for those that
// keep themselves alive). Call Claim(this) first thing in Awake and stop when it is false.
template <class T>
class SingleInstance {
 public:
  static T* Get() { return slot_.get(); }
  // True when `self` is (now) the instance; false when another live one is registered, in
  // which case self's element is scheduled for destruction.
  static bool Claim(T* self) {
    T* current = slot_.get();
    if (current != nullptr && current != self) {
      Destroy(self->element());
      return false;
    }
    slot_ = self;
    return true;
  }
  static void Release(T* self) {
    if (slot_.get() == self) slot_.reset();
  }

 private:
  static inline Weak<T> slot_{};
};

}  // namespace lv
