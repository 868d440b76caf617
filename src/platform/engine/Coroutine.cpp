#include "platform/engine/Coroutine.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"

namespace lv {

std::coroutine_handle<> CoroutineTask::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    // Back to the awaiting coroutine; its co_await expression destroys this frame.
    if (p.owner) p.owner->resumePoint = p.parent;
    return p.parent;
  }
  if (p.owner) p.owner->resumePoint = {};
  return std::noop_coroutine();
}

void CoroutineTask::promise_type::unhandled_exception() {
  if (owner) owner->error = std::current_exception();
}

std::coroutine_handle<> CoroutineTask::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.owner = parent.promise().owner;
  child.parent = parent;
  if (child.owner) child.owner->resumePoint = h_;
  return h_;
}

void WaitAwaiter::await_suspend(CoroutineTask::Handle h) noexcept {
  Coroutine* c = h.promise().owner;
  if (!c) return;
  c->resumePoint = h;
  c->wait = std::move(spec);
  Engine* eng = Engine::current();
  if (eng) {
    c->waitPass = eng->scheduler().pass();
    c->waitFrame = eng->time().frameCount;
    if (c->wait.kind == WaitSpec::Kind::Seconds)
      c->waitUntil = eng->time().time + c->wait.seconds;
    else if (c->wait.kind == WaitSpec::Kind::Realtime)
      c->waitUntil = eng->time().unscaledTime + c->wait.seconds;
  }
}

Coroutine::Coroutine(Behaviour* owner, CoroutineTask task) : owner_(owner), root_(std::move(task)) {
  root_.handle().promise().owner = this;
  resumePoint = root_.handle();
  if (Engine* eng = Engine::current()) eng->scheduler().add(this);
}

Coroutine::~Coroutine() {
  if (Engine* eng = Engine::current()) eng->scheduler().remove(this);
  // root_ destroys the whole chain: each nested task frame is owned by its parent's frame.
}

void Coroutine::resume() {
  if (done() || running_ || !resumePoint) return;
  running_ = true;
  wait = {};
  auto h = resumePoint;
  h.resume();
  running_ = false;
  if (error) {
    stopped_ = true;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      EngineLog(std::string("coroutine stopped by an exception: ") + e.what());
    } catch (...) {
      EngineLog("coroutine stopped by an exception");
    }
    error = nullptr;
  }
  if (root_.handle().done()) {
    finished_ = true;
    resumePoint = {};
  }
}

}  // namespace lv
