// Named-event bus. Events carry no arguments; an optional payload is kept by name and can
// be fetched by a listener with itemForEvent. Main thread only.
//
// The bus is a single-instance service (created on first use and kept across scene loads).
// Once the application quits the static operations do nothing. Code that runs without an
// engine (record tests, tools) gets a process-wide bus of its own.
#pragma once

#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Singleton.h"
#include "platform/engine/Object.h"

namespace lv {

// A listener is an operation bound to an object. Two listeners are the same when they have
// the same owner and key, so that StopListening can remove exactly what StartListening added.
class EventListener {
 public:
  EventListener(const void* owner, std::string key, std::function<void()> fn)
      : owner_(owner), key_(std::move(key)), fn_(std::move(fn)) {}

  // A member function of `obj`; its identity is the object plus the member. For an engine
  // object the call does nothing once it is destroyed (a screen that forgot to stop listening).
  template <typename T>
  static EventListener Of(T* obj, void (T::*method)()) {
    std::string key(sizeof(method), '\0');
    std::memcpy(key.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, T>) {
      return EventListener(obj, std::move(key), [target = Weak<T>(obj), method] {
        if (T* alive = target.get()) (alive->*method)();
      });
    } else {
      return EventListener(obj, std::move(key), [obj, method] { (obj->*method)(); });
    }
  }

  void operator()() const {
    if (fn_) fn_();
  }
  bool operator==(const EventListener& other) const { return owner_ == other.owner_ && key_ == other.key_; }
  const void* owner() const { return owner_; }

 private:
  const void* owner_;
  std::string key_;
  std::function<void()> fn_;
};

// A listener's hold on one event, owned by the subscriber: the listener is removed when the
// subscription ends (Stop, a reassignment, or the subscriber's destruction taking its members
// with it), so a destroyed screen never leaves a listener behind. Move-only.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::string eventName, EventListener listener);
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Stop(); }

  // Removes the listener from the bus that still has it; does nothing a second time.
  void Stop();
  bool active() const { return listener_ != nullptr; }

 private:
  std::string eventName_;
  std::unique_ptr<EventListener> listener_;
};

class EventManager : public Singleton<EventManager> {
 public:
  // Adds the listener and returns the subscription that removes it: how subscribers listen.
  [[nodiscard]] static Subscription Subscribe(const std::string& eventName, EventListener listener);

  // The bus the static operations use: the engine's single instance (none once the
  // application is shutting down), or the engine-less bus when no engine runs.
  static EventManager* Active();
  // As Active, but never creates the engine's bus (for removals while the engine stops).
  static EventManager* ActiveIfAny();

  // Creates the event's entry when needed, then appends the listener. Subscribers use
  // Subscribe, whose subscription removes the listener again.
  static void StartListening(const std::string& eventName, EventListener listener);
  // Removes the listener when the manager still exists and the event has an entry.
  static void StopListening(const std::string& eventName, const EventListener& listener);
  // Calls the event's listeners in the order they were added; nothing when it has no entry.
  static void TriggerEvent(const std::string& eventName);
  // As above, but first stores `item` as the event's payload, only when the entry exists.
  static void TriggerEvent(const std::string& eventName, std::any item);
  // The payload last raised under `eventName`; empty when none.
  static std::any itemForEvent(const std::string& eventName);
  // The payload as T, or nullptr when there is none or it is of another type.
  template <typename T>
  static const T* itemForEvent(const std::string& eventName) {
    EventManager* m = Active();
    if (m == nullptr) return nullptr;
    auto it = m->eventObjects.find(eventName);
    return it == m->eventObjects.end() ? nullptr : std::any_cast<T>(&it->second);
  }

  // Whether an entry exists for the event (it stays once created).
  static bool HasEvent(const std::string& eventName);
  static size_t ListenerCount(const std::string& eventName);

  std::map<std::string, std::vector<EventListener>> eventDictionary;
  std::map<std::string, std::any> eventObjects;

 private:
  void Deliver(const std::string& eventName);
};

}  // namespace lv
