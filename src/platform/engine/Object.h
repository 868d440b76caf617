// Base of everything that lives in the scene tree (elements and components), and the weak
// references that deferred callbacks use so they do nothing once their target is destroyed.
//
//   Weak<Panel> w(this);                      // later: if (auto* p = w.get()) p->Refresh();
//   socket.Request(..., lv::Bind(this, &Panel::OnReply));   // runs only while alive
//
// An object counts as destroyed from the moment its OnDestroy has run; its memory is freed at
// the end of that frame. Weak references are for the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace lv {

namespace detail {
struct LifeToken {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object() : token_(std::make_shared<detail::LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False once the object has been torn down (OnDestroy ran), even if not yet freed.
  bool alive() const { return token_->alive; }
  const std::shared_ptr<detail::LifeToken>& lifeToken() const { return token_; }

 protected:
  void markDead() { token_->alive = false; }

 private:
  std::shared_ptr<detail::LifeToken> token_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p) : ptr_(p) {  // NOLINT: implicit on purpose, Weak<T> w = this;
    if (p) token_ = p->lifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Weak(const Weak<U>& o) : Weak(o.get()) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }
  void reset() {
    token_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<detail::LifeToken> token_;
  T* ptr_ = nullptr;
};

// Wraps a member function or a callable taking T* so that it runs only while target is alive.
// When the target is gone the call does nothing (and returns a default value if non-void).
template <class T, class F>
auto Bind(T* target, F&& fn) {
  return [w = Weak<T>(target), fn = std::forward<F>(fn)](auto&&... args) mutable {
    using R = decltype(std::invoke(fn, static_cast<T*>(nullptr), std::forward<decltype(args)>(args)...));
    if (T* t = w.get()) return std::invoke(fn, t, std::forward<decltype(args)>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  };
}

// Same, for a callable that needs no access to the target (runs only while target is alive).
template <class T, class F>
auto BindAlive(T* target, F&& fn) {
  return [w = Weak<T>(target), fn = std::forward<F>(fn)](auto&&... args) mutable {
    using R = decltype(fn(std::forward<decltype(args)>(args)...));
    if (w.get()) return fn(std::forward<decltype(args)>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  };
}

}  // namespace lv
