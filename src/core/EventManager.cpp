#include "core/EventManager.h"

#include <algorithm>
#include <utility>

namespace lv {

namespace {

EventManager& Engineless() {
  static EventManager engineless;
  return engineless;
}

}  // namespace

EventManager* EventManager::Active() {
  if (Engine::current() != nullptr) return Instance();
  return &Engineless();
}

EventManager* EventManager::ActiveIfAny() {
  if (Engine::current() != nullptr) return Existing();
  return &Engineless();
}

Subscription::Subscription(std::string eventName, EventListener listener)
    : eventName_(std::move(eventName)), listener_(std::make_unique<EventListener>(std::move(listener))) {}

Subscription::Subscription(Subscription&& other) noexcept
    : eventName_(std::move(other.eventName_)), listener_(std::move(other.listener_)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Stop();
    eventName_ = std::move(other.eventName_);
    listener_ = std::move(other.listener_);
  }
  return *this;
}

void Subscription::Stop() {
  if (!listener_) return;
  const std::unique_ptr<EventListener> listener = std::move(listener_);
  EventManager* m = EventManager::ActiveIfAny();
  if (m == nullptr) return;
  auto it = m->eventDictionary.find(eventName_);
  if (it == m->eventDictionary.end()) return;
  auto& list = it->second;
  auto found = std::find(list.begin(), list.end(), *listener);
  if (found != list.end()) list.erase(found);
}

Subscription EventManager::Subscribe(const std::string& eventName, EventListener listener) {
  EventManager* m = Active();
  if (m == nullptr) return {};
  m->eventDictionary[eventName].push_back(listener);
  return Subscription(eventName, std::move(listener));
}

void EventManager::StartListening(const std::string& eventName, EventListener listener) {
  EventManager* m = Active();
  if (m == nullptr) return;
  m->eventDictionary[eventName].push_back(std::move(listener));
}

void EventManager::StopListening(const std::string& eventName, const EventListener& listener) {
  EventManager* m = Active();
  if (m == nullptr) return;
  auto it = m->eventDictionary.find(eventName);
  if (it == m->eventDictionary.end()) return;
  auto& list = it->second;
  auto found = std::find(list.begin(), list.end(), listener);
  if (found != list.end()) list.erase(found);
}

void EventManager::Deliver(const std::string& eventName) {
  auto it = eventDictionary.find(eventName);
  if (it == eventDictionary.end()) return;
  // Listeners added during delivery wait for the next one; a listener removed during
  // delivery (its screen was disabled by an earlier listener) is not called any more.
  const std::vector<EventListener> snapshot = it->second;
  for (const auto& listener : snapshot) {
    auto current = eventDictionary.find(eventName);
    if (current == eventDictionary.end()) return;
    const auto& live = current->second;
    if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
    listener();
  }
}

void EventManager::TriggerEvent(const std::string& eventName) {
  if (EventManager* m = Active()) m->Deliver(eventName);
}

void EventManager::TriggerEvent(const std::string& eventName, std::any item) {
  EventManager* m = Active();
  if (m == nullptr || !m->eventDictionary.count(eventName)) return;
  m->eventObjects[eventName] = std::move(item);
  m->Deliver(eventName);
}

std::any EventManager::itemForEvent(const std::string& eventName) {
  EventManager* m = Active();
  if (m == nullptr) return {};
  auto it = m->eventObjects.find(eventName);
  return it == m->eventObjects.end() ? std::any{} : it->second;
}

bool EventManager::HasEvent(const std::string& eventName) {
  EventManager* m = Active();
  return m != nullptr && m->eventDictionary.count(eventName) > 0;
}

size_t EventManager::ListenerCount(const std::string& eventName) {
  EventManager* m = Active();
  if (m == nullptr) return 0;
  auto it = m->eventDictionary.find(eventName);
  return it == m->eventDictionary.end() ? 0 : it->second.size();
}

}  // namespace lv
