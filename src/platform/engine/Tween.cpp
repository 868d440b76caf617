/*
 * Animates values over time: a tween maps its elapsed time to a loop and an eased fraction, then
 * writes the value through a setter. The factories build tweens and hand them to the current
 * engine's TweenManager, which advances them and drops the killed ones. A Sequence is itself a
 * tween; it takes its children out of the manager and drives them from its own timeline through
 * gotoTime. Links hold an object's life token, so a tween whose object is destroyed ends without
 * touching it.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Log.h"

namespace lv {

namespace {
constexpr float kPi = 3.14159265358979f;

// The manager's shared pointer keeps the tween running when the caller drops the result. With no
// current engine the tween is still returned, but nothing advances it.
template <class T>
std::shared_ptr<T> track(std::shared_ptr<T> t) {
  if (Engine* e = Engine::current()) e->tweens().add(t);
  return t;
}

// A tween with no value: callbacks in sequences and delayed calls.
class CallbackTween : public Tween {
 protected:
  void apply(float, int) override {}
};

// Sums the local rotations up to the root; a null element gives 0, which DORotate relies on for
// elements without a parent.
float worldRotation(const Element* e) {
  float r = 0;
  for (const Element* p = e; p; p = p->parent()) r += p->rt.localRotation;
  return r;
}

class RotationTweener : public Tweener<float> {
 public:
  RotationTweener(std::function<float()> g, std::function<void(float)> s, float end, float d, RotateMode m)
      : Tweener<float>(std::move(g), std::move(s), end, d), mode_(m) {}

 protected:
  // Fast mode takes the short way round by moving the goal to within half a turn of start_. From
  // 350 to 10 the difference is -340, which becomes 20, so the goal is 370. Needs start_ to be
  // read already.
  void adjust() override {
    if (mode_ != RotateMode::Fast) return;
    float d = std::fmod(end_ - start_, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    end_ = start_ + d;
  }

 private:
  RotateMode mode_;
};

// Swings through vibrato half waves that fade out linearly, with the negative ones scaled by
// elasticity. It is 0 at both ends, so the value returns to its start. With vibrato 2 and
// elasticity 0.5, t 0.25 gives 0.75 and t 0.75 gives -0.125.
float punchShape(float t, int vibrato, float elasticity) {
  if (t <= 0 || t >= 1) return 0;
  float s = std::sin(t * kPi * static_cast<float>(std::max(1, vibrato)));
  if (s < 0) s *= std::clamp(elasticity, 0.f, 1.f);
  return s * (1 - t);
}

template <class V>
class PunchTweener : public Tweener<V> {
 public:
  PunchTweener(std::function<V()> g, std::function<void(V)> s, V punch, float d, int vibrato,
               float elasticity)
      : Tweener<V>(std::move(g), std::move(s), V{}, d),
        punch_(punch),
        vibrato_(vibrato),
        elasticity_(elasticity) {
    // The shape already defines the whole motion over time, so another ease would distort its
    // swings.
    this->ease_ = Ease::Linear;
  }

 protected:
  // The resting value is read when the punch starts. If another tween is moving the same value at
  // that moment, the punch settles on that displaced value.
  void onStartup() override { this->start_ = this->get_(); }
  void apply(float t, int) override {
    this->set_(this->start_ + punch_ * punchShape(t, vibrato_, elasticity_));
  }

 private:
  V punch_;
  int vibrato_;
  float elasticity_;
};

template <class V>
std::shared_ptr<Tweener<V>> make(std::function<V()> g, std::function<void(V)> s, V end, float d,
                                 const void* target, const Object* link) {
  auto t = std::make_shared<Tweener<V>>(std::move(g), std::move(s), end, d);
  t->SetTarget(target);
  if (link) t->SetLink(link);
  return track(t);
}

}  // namespace

// --- Tween ---------------------------------------------------------------------------------

TweenPtr Tween::SetDelay(float s) {
  delay_ = std::max(0.f, s);
  return shared_from_this();
}
TweenPtr Tween::SetEase(Ease e) {
  ease_ = e;
  return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  // Zero counts as one run and any negative number as endless, so the other code only has to
  // handle -1 or a positive count.
  loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
  if (inSequence_ && loops_ < 0) loops_ = 1;  // endless loops only at the top level
  loopType_ = type;
  return shared_from_this();
}
TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return shared_from_this();
}
TweenPtr Tween::SetTarget(const void* target) {
  target_ = target;
  return shared_from_this();
}
TweenPtr Tween::SetLink(const Object* obj) {
  // Keeps the token and not the object, so the check still works after the object's memory is
  // freed.
  link_ = obj ? obj->lifeToken() : nullptr;
  return shared_from_this();
}
TweenPtr Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return shared_from_this();
}
TweenPtr Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return shared_from_this();
}
TweenPtr Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return shared_from_this();
}
TweenPtr Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return shared_from_this();
}
TweenPtr Tween::OnKill(std::function<void()> fn) {
  onKill_ = std::move(fn);
  return shared_from_this();
}

// The delay is not included; an endless tween reports infinity when loops are counted.
float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  if (loops_ < 0) return INFINITY;
  return duration_ * static_cast<float>(loops_);
}

// Room the tween takes up in a sequence, delay included: delay 0.5, duration 1 and 3 loops give
// 3.5. An endless tween counts as one loop.
float Tween::span() const { return delay_ + duration_ * static_cast<float>(std::max(1, loops_)); }

int Tween::CompletedLoops() const {
  if (duration_ <= 0) return completed_ ? 1 : 0;
  const float p = elapsed_ - delay_;
  if (p <= 0) return 0;
  int n = static_cast<int>(std::floor(p / duration_));
  if (loops_ > 0) n = std::min(n, loops_);
  return n;
}

// Puts the tween at p seconds after its delay and returns whether that is its end; a negative p
// means the delay is still running and changes nothing. With duration 2, p 3.5 is loop 1 at t
// 0.75, which Yoyo mirrors to 0.25. outerIncrements adds the steps of an enclosing loop, and fire
// false suppresses the callbacks.
bool Tween::gotoTime(float p, int outerIncrements, bool fire) {
  if (p < 0) return false;
  auto keep = shared_from_this();  // a callback may drop the last reference
  if (!started_) {
    // Set before the callbacks run, so the start value is captured once and onStart fires once.
    started_ = true;
    onStartup();
    if (fire && onStart_) onStart_();
  }
  int loop = 0;
  float t = 1;
  bool done = false;
  // A tween without length ends the first time it is reached, and t stays 1 so that the end value
  // is applied.
  if (duration_ <= 0) {
    done = true;
    loop = std::max(0, loops_ - 1);
  } else if (loops_ > 0 && p >= duration_ * static_cast<float>(loops_)) {
    done = true;
    // The end belongs to the last loop and not to the one after it. With Yoyo and 2 loops this is
    // loop 1, so the tween finishes on its start value.
    loop = loops_ - 1;
  } else {
    loop = static_cast<int>(std::floor(p / duration_));
    t = (p - static_cast<float>(loop) * duration_) / duration_;
  }
  const float dir = (loopType_ == LoopType::Yoyo && loop % 2 == 1) ? 1 - t : t;
  const int inc = (loopType_ == LoopType::Incremental ? loop : 0) + outerIncrements;
  apply(EaseValue(ease_, dir), inc);
  if (fire && onUpdate_) onUpdate_();
  return done;
}

bool Tween::update(float dt, float unscaledDt) {
  if (killed_) return true;
  if (link_ && !link_->alive) {
    killed_ = true;  // its object is gone: no callbacks, they would reach into it
    return true;
  }
  if (paused_ || completed_) return false;
  // The first update adds no time, so the tween begins exactly at its start instead of skipping
  // ahead by a frame delta that passed before it was running.
  if (fresh_)
    fresh_ = false;
  else
    elapsed_ += ignoreTimeScale_ ? unscaledDt : dt;
  if (gotoTime(elapsed_ - delay_, 0, true)) {
    finish();
    return true;
  }
  return false;
}

// A tween with autoKill off stays completed and keeps its place in the manager. killed_ is tested
// after onComplete because that callback may call Kill, and onKill must not run twice.
void Tween::finish() {
  auto keep = shared_from_this();
  completed_ = true;
  if (onComplete_) onComplete_();
  if (autoKill_ && !killed_) {
    killed_ = true;
    if (onKill_) onKill_();
  }
}

void Tween::Complete() {
  if (killed_ || completed_ || inSequence_) return;
  if (link_ && !link_->alive) {
    killed_ = true;
    return;
  }
  float p;
  if (loops_ < 0 && duration_ > 0) {
    // An endless tween stops at the end of its current loop.
    const float cur = std::max(0.f, elapsed_ - delay_);
    const float loopEnd = (std::floor(cur / duration_) + 1) * duration_;
    // Just below the loop boundary, because the exact boundary would count as t 0 of the next
    // loop. With duration 2 and 5 seconds elapsed, p is a hair under 6, which is loop 2 with t
    // close to 1.
    p = std::nextafter(loopEnd, 0.f);
  } else {
    p = duration_ * static_cast<float>(std::max(1, loops_));
  }
  elapsed_ = delay_ + p;
  fresh_ = false;
  gotoTime(p, 0, true);
  finish();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (inSequence_) {
    EngineLog("Kill: a tween inside a sequence is controlled by its sequence");
    return;
  }
  if (complete) {
    // With autoKill on, Complete has already killed the tween and run onKill. Otherwise, or if it
    // was completed earlier, the kill still has to happen below.
    Complete();
    if (killed_) return;
  }
  auto keep = shared_from_this();
  killed_ = true;
  if (onKill_ && !(link_ && !link_->alive)) onKill_();
}

// --- Sequence ------------------------------------------------------------------------------

bool Sequence::adopt(const TweenPtr& t) {
  // A started tween is refused because it has already captured its start value, and one in another
  // sequence because two timelines would drive it.
  if (!t || t.get() == this || t->inSequence_ || t->killed_ || t->started_) {
    EngineLog("Sequence: a tween can join one sequence, before it has started");
    return false;
  }
  if (started_) {
    EngineLog("Sequence: cannot add to a sequence that has started");
    return false;
  }
  t->inSequence_ = true;
  // An endless child would give the sequence no end, so it plays once. Leaving the manager keeps
  // the child from being advanced twice.
  if (t->loops_ < 0) t->loops_ = 1;
  if (Engine* e = Engine::current()) e->tweens().remove(t.get());
  return true;
}

SequencePtr Sequence::Insert(float at, TweenPtr t) {
  if (!adopt(t)) return self();
  at = std::max(0.f, at);
  // Kept sorted by start time (stable), so later tweens win when they touch the same value.
  auto pos = std::upper_bound(children_.begin(), children_.end(), at,
                              [](float a, const Child& c) { return a < c.at; });
  // Read before t is moved from. The span is taken only here, so delay and loops must be set on a
  // child before it is added, or the sequence's duration will not cover them.
  const float end = at + t->span();
  children_.insert(pos, Child{std::move(t), at});
  duration_ = std::max(duration_, end);
  return self();
}

SequencePtr Sequence::Append(TweenPtr t) {
  // Remembers where this tween starts for Join. Appending 1 s, then 2 s, then joining 0.5 s places
  // the joined tween at 1 and leaves the total at 3.
  lastAppendAt_ = duration_;
  return Insert(duration_, std::move(t));
}

SequencePtr Sequence::Join(TweenPtr t) { return Insert(lastAppendAt_, std::move(t)); }

// Lengthens the timeline without moving the point used by Join, which still lines up with the last
// appended tween.
SequencePtr Sequence::AppendInterval(float seconds) {
  if (!started_) duration_ += std::max(0.f, seconds);
  return self();
}

// The callback is the onComplete of a tween without a value, so it fires when the timeline reaches
// its position.
SequencePtr Sequence::InsertCallback(float at, std::function<void()> fn) {
  auto c = std::make_shared<CallbackTween>();
  c->OnComplete(std::move(fn));
  return Insert(at, c);
}

SequencePtr Sequence::AppendCallback(std::function<void()> fn) {
  return InsertCallback(duration_, std::move(fn));
}

// Moves each child that has been reached to the sequence's local time. Children go through
// gotoTime and not update, so their own pause state and time scale setting play no part, and their
// onKill is not run from here.
void Sequence::runChildren(float local, int loop, bool fire, bool backwards, int inc) {
  for (auto& ch : children_) {
    Tween& c = *ch.tween;
    if (c.link_ && !c.link_->alive) continue;  // its object is gone
    const float cp = local - ch.at - c.delay_;
    if (cp < 0) continue;
    // Skipping finished children stops an earlier one from overwriting a later one on the same
    // value. Going backwards they must run again, since the time may drop back inside them.
    if (c.completeFiredLoop_ == loop && !backwards) continue;  // already at its end this loop
    const bool cdone = c.gotoTime(cp, inc, fire);
    // completeFiredLoop_ holds the loop in which the child last ended, so onComplete fires at most
    // once per loop, even when the child is visited again on the way back.
    if (cdone && c.completeFiredLoop_ != loop) {
      c.completeFiredLoop_ = loop;
      if (fire && c.onComplete_) c.onComplete_();
    }
  }
}

bool Sequence::gotoTime(float p, int outerIncrements, bool fire) {
  if (p < 0) return false;
  auto keep = shared_from_this();
  if (!started_) {
    started_ = true;
    if (fire && onStart_) onStart_();
  }
  int loop = 0;
  float t = 1;
  bool done = false;
  if (duration_ <= 0) {
    done = true;
  } else if (loops_ > 0 && p >= duration_ * static_cast<float>(loops_)) {
    done = true;
    loop = loops_ - 1;
  } else {
    loop = static_cast<int>(std::floor(p / duration_));
    t = (p - static_cast<float>(loop) * duration_) / duration_;
  }
  const bool incremental = loopType_ == LoopType::Incremental;
  const bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
  // The ease bends the timeline as a whole. With linear ease, duration 3 and Yoyo, p 4 is loop 1
  // at t 1/3, so the children are placed at local time 2.
  const float local = EaseValue(ease_, backwards ? 1 - t : t) * duration_;

  if (incremental) {
    // Each loop continues from where the previous one ended: finish the loops passed over,
    // then let every child take its start value again when it is reached.
    for (; lastLoop_ >= 0 && lastLoop_ < loop; ++lastLoop_) {
      runChildren(duration_, lastLoop_, fire, false, outerIncrements);
      for (auto& ch : children_) {
        // Clearing started_ makes the next gotoTime run onStartup again, so the child takes the
        // value the last loop left behind as its new start. Its onStart fires again too.
        ch.tween->started_ = false;
        ch.tween->completeFiredLoop_ = -1;
      }
    }
    lastLoop_ = loop;
    runChildren(local, loop, fire, false, outerIncrements);
  } else {
    // Runs in reverse order so that, when several children share a value, the earliest one writes
    // last and its start value stands. Children that never started are left out, as they have no
    // start value yet.
    if (loop != lastLoop_ || backwards)
      // Children not reached yet in this loop go back to their start (a restarted loop).
      for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Tween& c = *it->tween;
        if (c.link_ && !c.link_->alive) continue;
        if (c.started_ && local - it->at - c.delay_ < 0) c.apply(EaseValue(c.ease_, 0), outerIncrements);
      }
    lastLoop_ = loop;
    runChildren(local, loop, fire, backwards, outerIncrements);
  }
  if (fire && onUpdate_) onUpdate_();
  return done;
}

// --- manager -------------------------------------------------------------------------------

void TweenManager::add(TweenPtr t) { tweens_.push_back(std::move(t)); }

void TweenManager::remove(Tween* t) {
  std::erase_if(tweens_, [t](const TweenPtr& p) { return p.get() == t; });
}

void TweenManager::update(float dt, float unscaledDt) {
  // The copy keeps the tweens alive and the loop valid while callbacks add, kill or adopt tweens.
  // Those added meanwhile get their first update next time.
  const auto snapshot = tweens_;
  // An earlier callback in this loop may have moved the tween into a sequence, which then drives
  // it.
  for (auto& t : snapshot)
    if (!t->inSequence_) t->update(dt, unscaledDt);
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_ || t->inSequence_; });
}

// Returns how many tweens matched. Children of sequences are not in the list, so they are reached
// only through their sequence. A null target matches tweens whose target was never set, such as
// those from TweenTo.
int TweenManager::kill(const void* target, bool complete) {
  int n = 0;
  const auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (t->target_ == target && !t->killed_) {
      t->Kill(complete);
      ++n;
    }
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_; });
  return n;
}

int TweenManager::complete(const void* target) {
  int n = 0;
  const auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (t->target_ == target && !t->killed_ && !t->completed_) {
      t->Complete();
      ++n;
    }
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_; });
  return n;
}

// Tweens started by callbacks during this call are not in the copy and live on.
void TweenManager::killAll(bool complete) {
  const auto snapshot = tweens_;
  for (auto& t : snapshot) t->Kill(complete);
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_; });
}

// Paused tweens and those still in their delay count as tweening.
bool TweenManager::isTweening(const void* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [target](const TweenPtr& t) {
    return t->target_ == target && !t->killed_ && !t->completed_ && !(t->link_ && !t->link_->alive);
  });
}

void TweenManager::addDemand(FrameDemand& d, double time, double unscaledTime) const {
  for (const TweenPtr& t : tweens_) {
    if (t->inSequence_ || t->killed_ || t->paused_ || t->completed_) continue;
    // Nothing is drawn during a delay, so the loop may sleep through it: delay 2 with 0.5 elapsed
    // at time 10 gives a deadline of 11.5. A fresh tween needs a frame at once, because its first
    // update is what starts the count.
    const double waitLeft = static_cast<double>(t->delay_) - t->elapsed_;
    if (t->fresh_ || waitLeft <= 0) {
      d.everyFrame = true;
      return;
    }
    if (t->ignoreTimeScale_)
      d.unscaled = std::min(d.unscaled, unscaledTime + waitLeft);
    else
      d.scaled = std::min(d.scaled, time + waitLeft);
  }
}

std::size_t TweenManager::count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->killed_; });
}

// --- factories -------------------------------------------------------------------------------

SequencePtr NewSequence() {
  auto s = std::make_shared<Sequence>();
  // Linear keeps the children at the times they were given; another ease would warp the whole
  // timeline.
  s->SetEase(Ease::Linear);
  return track(s);
}

TweenPtr TweenTo(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return make<float>(std::move(g), std::move(s), end, d, nullptr, nullptr);
}
TweenPtr TweenTo(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
  return make<Vec2>(std::move(g), std::move(s), end, d, nullptr, nullptr);
}
TweenPtr TweenTo(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return make<Color>(std::move(g), std::move(s), end, d, nullptr, nullptr);
}

// Uses the delay as the timer, with the callback as onComplete. Killing the returned tween
// beforehand cancels the call.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  auto t = std::make_shared<CallbackTween>();
  t->SetDelay(delay);
  t->SetUpdate(ignoreTimeScale);
  t->OnComplete(std::move(fn));
  return track(t);
}

TweenPtr DOFade(CanvasGroup* g, float alpha, float d) {
  return make<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, d, TweenKey(g), g);
}

// Reads the colour again on each step and replaces only alpha, so changes made to the other
// channels meanwhile are kept. The cast yields null if the target is not an Object; the tween then
// has no link, and the target must outlive it.
TweenPtr DOFade(ColorTarget* c, float alpha, float d) {
  return make<float>([c] { return c->tweenColor().a; },
                     [c](float a) {
                       Color col = c->tweenColor();
                       col.a = a;
                       c->setTweenColor(col);
                     },
                     alpha, d, TweenKey(c), dynamic_cast<const Object*>(c));
}

TweenPtr DOColor(ColorTarget* c, Color color, float d) {
  return make<Color>([c] { return c->tweenColor(); }, [c](Color v) { c->setTweenColor(v); }, color, d,
                     TweenKey(c), dynamic_cast<const Object*>(c));
}

// The clamp applies to each written value, so a goal of 1.5 shows as full once the tween passes 1.
TweenPtr DOFillAmount(FillTarget* f, float fill, float d) {
  return make<float>([f] { return f->tweenFill(); },
                     [f](float v) { f->setTweenFill(std::clamp(v, 0.f, 1.f)); }, fill, d, TweenKey(f),
                     dynamic_cast<const Object*>(f));
}

TweenPtr DOMove(Element* e, Vec2 to, float d) {
  return make<Vec2>([e] { return e->position(); }, [e](Vec2 v) { e->setPosition(v); }, to, d, TweenKey(e), e);
}

TweenPtr DOLocalMove(Element* e, Vec2 to, float d) {
  return make<Vec2>([e] { return e->localPosition(); }, [e](Vec2 v) { e->setLocalPosition(v); }, to, d,
                    TweenKey(e), e);
}

// Animates the anchored position field directly, whereas DOMove and DOLocalMove go through the
// element's setters.
TweenPtr DOAnchorPos(Element* e, Vec2 to, float d) {
  return make<Vec2>([e] { return e->rt.anchoredPosition; }, [e](Vec2 v) { e->rt.anchoredPosition = v; }, to,
                    d, TweenKey(e), e);
}

TweenPtr DOSizeDelta(Element* e, Vec2 to, float d) {
  return make<Vec2>([e] { return e->rt.sizeDelta; }, [e](Vec2 v) { e->rt.sizeDelta = v; }, to, d, TweenKey(e),
                    e);
}

TweenPtr DOScale(Element* e, Vec2 to, float d) {
  return make<Vec2>([e] { return e->rt.localScale; }, [e](Vec2 v) { e->rt.localScale = v; }, to, d,
                    TweenKey(e), e);
}

TweenPtr DOScale(Element* e, float to, float d) { return DOScale(e, Vec2{to, to}, d); }

// Works in world rotation and subtracts the parent's rotation on each write, so the result holds
// even if the parent turns meanwhile. For a world angle of 90 under a parent at 30, the local
// rotation becomes 60.
TweenPtr DORotate(Element* e, float z, float d, RotateMode mode) {
  auto t = std::make_shared<RotationTweener>(
      [e] { return worldRotation(e); },
      [e](float v) { e->rt.localRotation = v - worldRotation(e->parent()); }, z, d, mode);
  t->SetTarget(TweenKey(e));
  t->SetLink(e);
  return track(t);
}

TweenPtr DOLocalRotate(Element* e, float z, float d, RotateMode mode) {
  auto t = std::make_shared<RotationTweener>([e] { return e->rt.localRotation; },
                                             [e](float v) { e->rt.localRotation = v; }, z, d, mode);
  t->SetTarget(TweenKey(e));
  t->SetLink(e);
  return track(t);
}

// The punch is an offset added to the current scale, not a goal, and the scale is back at its
// start when the tween ends.
TweenPtr DOPunchScale(Element* e, Vec2 punch, float d, int vibrato, float elasticity) {
  auto t = std::make_shared<PunchTweener<Vec2>>(
      [e] { return e->rt.localScale; }, [e](Vec2 v) { e->rt.localScale = v; }, punch, d, vibrato, elasticity);
  t->SetTarget(TweenKey(e));
  t->SetLink(e);
  return track(t);
}

TweenPtr DOPunchRotation(Element* e, float punch, float d, int vibrato, float elasticity) {
  auto t = std::make_shared<PunchTweener<float>>([e] { return e->rt.localRotation; },
                                                 [e](float v) { e->rt.localRotation = v; }, punch, d, vibrato,
                                                 elasticity);
  t->SetTarget(TweenKey(e));
  t->SetLink(e);
  return track(t);
}

TweenPtr DOPunchAnchorPos(Element* e, Vec2 punch, float d, int vibrato, float elasticity) {
  auto t = std::make_shared<PunchTweener<Vec2>>([e] { return e->rt.anchoredPosition; },
                                                [e](Vec2 v) { e->rt.anchoredPosition = v; }, punch, d,
                                                vibrato, elasticity);
  t->SetTarget(TweenKey(e));
  t->SetLink(e);
  return track(t);
}

// Without a current engine there is nothing to kill, and the count is 0.
int DOKillTarget(const void* target, bool complete) {
  Engine* e = Engine::current();
  return e ? e->tweens().kill(target, complete) : 0;
}

int DOCompleteTarget(const void* target) {
  Engine* e = Engine::current();
  return e ? e->tweens().complete(target) : 0;
}

bool IsTweeningTarget(const void* target) {
  Engine* e = Engine::current();
  return e && e->tweens().isTweening(target);
}

void KillAllTweens(bool complete) {
  if (Engine* e = Engine::current()) e->tweens().killAll(complete);
}

}  // namespace lv
