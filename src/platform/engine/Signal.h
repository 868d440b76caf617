// A list of listeners that can be invoked together (button clicks, value changes).
// Listeners added or removed while the signal is being invoked take effect at the next Invoke.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lv {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id AddListener(Listener fn) {
    const Id id = ++lastId_;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = listeners_;  // a listener may change the list
    for (const auto& e : snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  Id lastId_ = 0;
};

}  // namespace lv
