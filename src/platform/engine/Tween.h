// Tweens: values animated over time (fades, moves, scales, rotations, fill amounts, punches),
// with delay, easing (OutQuad by default), loops (restart, yoyo, incremental; -1 = endless),
// sequences, callbacks, and kill / complete by target.
//
//   DOFade(group, 0, 0.3f)->SetDelay(0.1f)->OnComplete(Bind(this, &Panel::Hidden));
//   DORotate(logo, -360, 1, RotateMode::FastBeyond360)->SetEase(Ease::Linear)->SetLoops(-1,
//   LoopType::Incremental); auto s = NewSequence(); s->Append(DOScale(tile, 1.2f,
//   0.1f))->AppendInterval(0.2f)->Append(DOScale(tile, 1, 0.1f)); DOKill(tile);              // stop where it
//   is;  DOKill(tile, true) / DOComplete(tile): jump to the end
//
// A tween starts counting in the frame after it was made (it takes its start value at once, or
// after its delay) and is updated after Update and the timers, with scaled time unless
// SetUpdate(true). Tweens on an element or component end silently when it is destroyed.
// Handles are shared pointers; a finished or killed tween stays a harmless object.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Ease.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lv {

class CanvasGroup;
class ColorTarget;
class Element;
class FillTarget;
class Sequence;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Fast, FastBeyond360 };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  TweenPtr SetDelay(float seconds);
  TweenPtr SetEase(Ease ease);
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenPtr SetUpdate(bool ignoreTimeScale);
  TweenPtr SetTarget(const void* target);
  // Ends the tween (without completing) once obj is destroyed.
  TweenPtr SetLink(const Object* obj);
  TweenPtr SetAutoKill(bool autoKill);
  TweenPtr OnStart(std::function<void()> fn);
  TweenPtr OnUpdate(std::function<void()> fn);
  TweenPtr OnComplete(std::function<void()> fn);
  TweenPtr OnKill(std::function<void()> fn);

  // complete = true jumps to the end first (OnComplete runs).
  void Kill(bool complete = false);
  void Complete();
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  void TogglePause() { paused_ = !paused_; }

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_ && !completed_; }
  bool IsComplete() const { return completed_; }
  float Delay() const { return delay_; }
  float Duration(bool includeLoops = true) const;
  float Elapsed() const { return elapsed_; }  // since creation, delay included
  int CompletedLoops() const;
  const void* target() const { return target_; }
  int loops() const { return loops_; }

 protected:
  // Captures start values (when the delay has passed).
  virtual void onStartup() {}
  // Sets the animated value: t is the eased position in the loop (0..1, may overshoot);
  // increments is how many whole deltas incremental loops add.
  virtual void apply(float t, int increments) = 0;
  // Moves to a tween-local time (after the delay), for sequences and Complete.
  virtual bool gotoTime(float p, int outerIncrements, bool fireCallbacks);
  float duration_ = 0;
  Ease ease_ = Ease::OutQuad;

 private:
  friend class TweenManager;
  friend class Sequence;
  bool update(float dt, float unscaledDt);  // true when done
  void finish();                            // completed: callbacks and kill
  float span() const;                       // delay + all loops (finite)

  float delay_ = 0;
  float elapsed_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool ignoreTimeScale_ = false;
  bool autoKill_ = true;
  bool fresh_ = true;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool inSequence_ = false;
  int completeFiredLoop_ = -1;
  const void* target_ = nullptr;
  std::shared_ptr<detail::LifeToken> link_;
  std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;
};

// A tween of a value reached through a getter and a setter.
template <class V>
class Tweener : public Tween {
 public:
  Tweener(std::function<V()> get, std::function<void(V)> set, V end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    duration_ = duration;
  }
  // Animate from `from` to the end value instead of from the current value.
  std::shared_ptr<Tweener> From(V from) {
    from_ = from;
    hasFrom_ = true;
    return std::static_pointer_cast<Tweener>(shared_from_this());
  }
  // The end value is an offset from the start value.
  std::shared_ptr<Tweener> SetRelative(bool relative = true) {
    relative_ = relative;
    return std::static_pointer_cast<Tweener>(shared_from_this());
  }
  V startValue() const { return start_; }
  V endValue() const { return end_; }

 protected:
  void onStartup() override {
    if (captured_) {
      // Started again by an incremental sequence: continue from the current value.
      start_ = get_();
      end_ = start_ + delta_;
      return;
    }
    start_ = hasFrom_ ? from_ : get_();
    if (relative_) end_ = start_ + end_;
    adjust();
    delta_ = end_ - start_;
    captured_ = true;
  }
  virtual void adjust() {}
  void apply(float t, int increments) override {
    const V d = end_ - start_;
    set_(start_ + d * t + d * static_cast<float>(increments));
  }
  std::function<V()> get_;
  std::function<void(V)> set_;
  V start_{}, end_{}, from_{}, delta_{};
  bool hasFrom_ = false, relative_ = false, captured_ = false;
};

class Sequence : public Tween {
 public:
  SequencePtr Append(TweenPtr t);
  SequencePtr Join(TweenPtr t);  // at the start of the last appended tween
  SequencePtr Insert(float at, TweenPtr t);
  SequencePtr AppendInterval(float seconds);
  SequencePtr AppendCallback(std::function<void()> fn);
  SequencePtr InsertCallback(float at, std::function<void()> fn);

 protected:
  void apply(float, int) override {}
  bool gotoTime(float p, int outerIncrements, bool fireCallbacks) override;

 private:
  struct Child {
    TweenPtr tween;
    float at;
  };
  SequencePtr self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
  bool adopt(const TweenPtr& t);
  void runChildren(float local, int loop, bool fire, bool backwards, int inc);
  std::vector<Child> children_;
  float lastAppendAt_ = 0;
  int lastLoop_ = -1;
};

class TweenManager {
 public:
  void add(TweenPtr t);
  void remove(Tween* t);
  void update(float dt, float unscaledDt);
  int kill(const void* target, bool complete);
  int complete(const void* target);
  void killAll(bool complete = false);
  bool isTweening(const void* target) const;
  std::size_t count() const;
  // Adds what the tweens need next: a frame while one plays, the end of a delay otherwise.
  // time / unscaledTime: the values of the frame that last updated them.
  void addDemand(FrameDemand& d, double time, double unscaledTime) const;
  void clear() { tweens_.clear(); }  // drops every tween without callbacks

 private:
  std::vector<TweenPtr> tweens_;
};

// --- factories -------------------------------------------------------------------------------
SequencePtr NewSequence();
// Generic tweens; link them with SetLink when the setter reaches into an object.
TweenPtr TweenTo(std::function<float()> get, std::function<void(float)> set, float end, float duration);
TweenPtr TweenTo(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
TweenPtr TweenTo(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// Runs fn after delay seconds (a tween with no value; DOKill-able by target).
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);

TweenPtr DOFade(CanvasGroup* group, float alpha, float duration);
TweenPtr DOFade(ColorTarget* graphic, float alpha, float duration);
TweenPtr DOColor(ColorTarget* graphic, Color color, float duration);
TweenPtr DOFillAmount(FillTarget* image, float fill, float duration);
TweenPtr DOMove(Element* e, Vec2 worldPosition, float duration);
TweenPtr DOLocalMove(Element* e, Vec2 localPosition, float duration);
TweenPtr DOAnchorPos(Element* e, Vec2 anchoredPosition, float duration);
TweenPtr DOSizeDelta(Element* e, Vec2 sizeDelta, float duration);
TweenPtr DOScale(Element* e, float scale, float duration);
TweenPtr DOScale(Element* e, Vec2 scale, float duration);
// World z rotation (degrees). Fast takes the shortest way; FastBeyond360 turns by the full amount.
TweenPtr DORotate(Element* e, float z, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Element* e, float z, float duration, RotateMode mode = RotateMode::Fast);
// Shakes away from the start value and back: vibrato = oscillations, elasticity 0..1 = how far
// it swings to the other side. Ends exactly at the start value. Linear ease by default.
TweenPtr DOPunchScale(Element* e, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchRotation(Element* e, float punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchAnchorPos(Element* e, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);

// Kill / complete every top-level tween whose target is obj (an element or a component, as
// passed to the factory). Return how many.
int DOKillTarget(const void* target, bool complete);
int DOCompleteTarget(const void* target);
bool IsTweeningTarget(const void* target);
// The identity of a tween target: the address of the whole object (an Image passed as a
// ColorTarget and as itself gives the same key). Elements are final, so a stale Element
// pointer is only compared, never dereferenced.
template <class T>
const void* TweenKey(const T* p) {
  if constexpr (std::is_polymorphic_v<T> && !std::is_final_v<T>)
    return dynamic_cast<const void*>(p);
  else
    return p;
}
template <class T>
int DOKill(const T* target, bool complete = false) {
  return DOKillTarget(TweenKey(target), complete);
}
template <class T>
int DOComplete(const T* target) {
  return DOCompleteTarget(TweenKey(target));
}
template <class T>
bool IsTweening(const T* target) {
  return IsTweeningTarget(TweenKey(target));
}
void KillAllTweens(bool complete = false);

}  // namespace lv
