// The playhead of one tween: delay, cycles, direction, callbacks and the controls.
#include "engine/tween.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/tween_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

using tween_internal::Hold;

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (RefusedInSequence("SetDelay")) return *this;
  // The test is negated because NaN fails any comparison, so it lands here together with negative
  // numbers.
  if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
    Debug::LogWarning("Tween::SetDelay: the delay must be a finite number of seconds >= 0; 0 used");
    seconds = 0.0f;
  }
  delay_ = seconds;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (RefusedInSequence("SetLoops")) return *this;
  // Any negative count is stored as -1 and 0 becomes 1, so loops_ stays either -1 or at least 1,
  // which Total() and LastCycle() rely on.
  loops_ = count < 0 ? -1 : std::max(count, 1);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetRealtime(bool realtime) {
  realtime_ = realtime;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> alive) {
  // An already expired token still counts: the object is gone, so the tween must not run.
  link_ = std::move(alive);
  hasLink_ = true;
  // A bare token names no object, so the owner of an earlier link must go: it may be read only
  // while its own token is the one in link_.
  owner_ = nullptr;
  return *this;
}

Tween& Tween::SetLink(const GameObject* owner) {
  if (!owner) return *this;
  SetLink(owner->WeakSelf());
  // Must follow the token overload, which clears owner_.
  owner_ = owner;
  return *this;
}

Tween& Tween::SetId(const void* id) {
  id_ = id;
  return *this;
}

Tween& Tween::OnStart(Callback fn) {
  onStart_ = Hold(std::move(fn));
  return *this;
}

Tween& Tween::OnUpdate(Callback fn) {
  onUpdate_ = Hold(std::move(fn));
  return *this;
}

Tween& Tween::OnStepComplete(Callback fn) {
  onStepComplete_ = Hold(std::move(fn));
  return *this;
}

Tween& Tween::OnComplete(Callback fn) {
  onComplete_ = Hold(std::move(fn));
  return *this;
}

Tween& Tween::OnRewind(Callback fn) {
  onRewind_ = Hold(std::move(fn));
  return *this;
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  const TweenPtr keep = weak_from_this().lock(); // a callback may drop the last owner
  if (complete && completing_) {
    killAfterComplete_ = true; // from a callback of the jump itself: let it reach OnComplete
    return;
  }
  // With auto-kill off, Complete() leaves the tween alive, so control then falls through to
  // MarkKilled().
  if (complete && !complete_) {
    if (nested_) {
      Debug::LogError("Tween::Kill: a tween in a sequence cannot be completed alone; complete "
                      "the sequence instead");
    } else {
      Complete();
      if (killed_) return; // finished and auto-killed
    }
  }
  MarkKilled();
}

void Tween::Pause() {
  if (killed_ || RefusedInSequence("Pause") || !playing_) return;
  playing_ = false;
  // A Forward or Backward still on the stack compares this number after its callbacks and stops
  // when it has changed.
  ++generation_;
}

void Tween::Play() {
  if (killed_ || RefusedInSequence("Play") || playing_) return;
  if (complete_ && !backwards_) return;                // already at the end it is heading for
  // A tween without duration has pos_ 0 at both ends, so complete_ is what tells its end from its
  // start.
  if (backwards_ && pos_ <= 0.0 && !complete_) return; // already back at the start
  playing_ = true;
  ++generation_;
}

// Rewinds the playhead without running Begin again: started_ stays set, so the start value is not
// read anew and OnStart does not fire a second time. A tween that never started only has its flags
// and delay reset, and Advance begins it later.
void Tween::Restart() {
  if (killed_) {
    Debug::LogWarning("Tween::Restart: the tween was killed; SetAutoKill(false) keeps a "
                      "finished tween for replays");
    return;
  }
  if (RefusedInSequence("Restart")) return;
  const TweenPtr keep = weak_from_this().lock();
  ++generation_;
  complete_ = false;
  backwards_ = false;
  playing_ = true;
  delayElapsed_ = 0;
  // Lifts the limit Complete() put on an endless tween, which is then endless again.
  finalCycle_ = -1;
  if (!started_) return;
  if (LinkLost()) {
    MarkKilled();
    return;
  }
  cycle_ = 0;
  pos_ = 0;
  RewindSilently();
}

void Tween::Complete() {
  if (killed_ || complete_ || completing_ || RefusedInSequence("Complete")) return;
  const TweenPtr keep = weak_from_this().lock();
  completing_ = true; // a callback on the way may ask again; once is enough
  delayElapsed_ = delay_;
  if (started_ || Begin(false)) {
    // Gives an endless tween a finite Total(); without it Forward would chase infinity and never
    // return. With cycles of 0.5 s and cycle_ 2, the end becomes 1.5 s.
    if (loops_ < 0) finalCycle_ = cycle_;
    backwards_ = false;
    Forward(Total(), false);
  }
  completing_ = false;
  if (killAfterComplete_) {
    killAfterComplete_ = false;
    MarkKilled();
  }
}

void Tween::PlayForward() {
  if (killed_ || RefusedInSequence("PlayForward")) return;
  backwards_ = false;
  if (!complete_) playing_ = true;
  ++generation_;
}

void Tween::PlayBackwards() {
  if (killed_ || RefusedInSequence("PlayBackwards")) return;
  backwards_ = true;
  // Nothing played yet (or already back at 0): stay paused at the start.
  const bool atStart = !started_ || (pos_ <= 0.0 && !complete_);
  playing_ = !atStart;
  ++generation_;
}

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops || duration_ <= 0.0) return float(duration_);
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return float(duration_ * loops_);
}

float Tween::Elapsed(bool includeLoops) const {
  // At 1.25 s with cycles of 0.5 s and cycle_ 2 this gives 0.25. Parked exactly on a cycle's end
  // it gives the full cycle length, not 0, because cycle_ moves on only with the next step.
  return float(includeLoops ? pos_ : pos_ - double(cycle_) * duration_);
}

int Tween::CompletedLoops() const {
  if (!started_) return 0;
  // cycle_ still names the finished cycle while the playhead is parked on its end, so that cycle
  // is added here: 1.0 s with cycles of 0.5 s and cycle_ 1 counts as 2.
  const bool atCycleEnd = duration_ > 0.0 ? pos_ >= double(cycle_ + 1) * duration_ : complete_;
  return cycle_ + (atCycleEnd ? 1 : 0);
}

void Tween::Fire(const std::shared_ptr<const Callback>& fn, bool silent) {
  if (silent || !fn) return;
  const std::shared_ptr<const Callback> keep = fn; // it may replace itself while it runs
  (*keep)();
}

// The link is checked before playing_, so a paused tween is dropped too once its object is gone.
// After that come the delay, the first start and the move, each of which can end the frame early.
void Tween::Advance(float dt) {
  if (killed_) return;
  if (LinkLost()) {
    MarkKilled();
    return;
  }
  if (!playing_) return;
  if (!started_ && backwards_) { // nothing played yet to go back over
    playing_ = false;
    return;
  }
  double step = dt;
  if (!backwards_ && delayElapsed_ < delay_) { // the first start, or again after Restart
    delayElapsed_ += step;
    if (delayElapsed_ < delay_) return;
    // With a delay of 0.5 s, 0.49 s already waited and a step of 0.02 s, the tween plays 0.01 s in
    // this frame.
    step = delayElapsed_ - delay_; // the rest of this frame already counts as playing
    delayElapsed_ = delay_;
  }
  if (!started_ && !Begin(false)) return;
  if (backwards_)
    Backward(std::max(0.0, pos_ - step), false);
  else
    Forward(std::min(Total(), pos_ + step), false);
}

bool Tween::Begin(bool silent) {
  if (LinkLost()) {
    MarkKilled();
    return false;
  }
  // Set before Startup() and OnStart, so a callback that calls Restart() or Complete() finds the
  // tween started and does not begin it twice.
  started_ = true;
  if (duration_ <= 0.0 && loops_ != 1) {
    // Cycles without length cannot be told apart, and endless ones would never end.
    if (loops_ < 0)
      Debug::LogWarning("Tween: endless loops on a tween without duration; played once");
    loops_ = 1;
  }
  const unsigned generation = ++generation_;
  Startup();
  Fire(onStart_, silent);
  return generation_ == generation && !killed_;
}

// Walks one cycle per pass, so a long step skips no cycle end or its callbacks. With three cycles
// of 0.5 s, going from 0.4 to 1.2 applies the ends at 0.5 and 1.0, then stops 0.2 s into the third
// cycle.
bool Tween::Forward(double target, bool silent) {
  if (killed_) return false;
  if (LinkLost()) {
    MarkKilled();
    return false;
  }
  const unsigned generation = ++generation_;
  const auto redirected = [&] { return generation_ != generation || killed_; };
  movingBackward_ = false;
  for (;;) {
    // Leaves a cycle end where an earlier pass or step parked. pos_ was set from this same
    // product, so the comparison is exact and no cycle is missed through rounding.
    if (duration_ > 0.0 && pos_ >= double(cycle_ + 1) * duration_ && !LastCycle()) {
      ++cycle_;
      // A yoyo turns round at the value it has reached, so it has no jump to announce.
      if (loopType_ != LoopType::Yoyo) {
        JumpCycle(true);
        if (redirected()) return false;
      }
    }
    const double cycleStart = double(cycle_) * duration_;
    const double cycleEnd = double(cycle_ + 1) * duration_;
    if (target < cycleEnd) { // stops inside this cycle (so the cycle has a length)
      pos_ = std::max(target, cycleStart);
      const double local = pos_ - cycleStart;
      Apply(cycle_, local, local / duration_, silent);
      if (redirected()) return false;
      Fire(onUpdate_, silent);
      return !redirected();
    }
    pos_ = cycleEnd;
    Apply(cycle_, duration_, 1.0, silent);
    if (redirected()) return false;
    Fire(onUpdate_, silent);
    if (redirected()) return false;
    const bool last = LastCycle();
    if (last) {
      // Set before the callbacks run, so they see a finished tween and a Restart() from one of
      // them is not overwritten afterwards.
      complete_ = true;
      if (!nested_) playing_ = false;
    }
    Fire(onStepComplete_, silent);
    if (redirected()) return false;
    if (last) {
      Fire(onComplete_, silent);
      if (redirected()) return false;
      // Comes after OnComplete, so a callback that restarts the tween has already made this
      // function return and the tween lives on.
      if (!nested_ && autoKill_) MarkKilled();
      return true;
    }
    if (target <= pos_) return true; // parked at the end of a cycle; the next step moves on
  }
}

// Mirror of Forward. With cycles of 0.5 s, going from 0.6 back to 0.3 first applies the start of
// cycle 1 at 0.5, then drops to cycle 0 and stops at 0.3.
bool Tween::Backward(double target, bool silent) {
  if (killed_) return false;
  if (LinkLost()) {
    MarkKilled();
    return false;
  }
  const unsigned generation = ++generation_;
  const auto redirected = [&] { return generation_ != generation || killed_; };
  movingBackward_ = true;
  complete_ = false;
  for (;;) {
    if (cycle_ > 0 && pos_ <= double(cycle_) * duration_) {
      --cycle_;
      if (loopType_ != LoopType::Yoyo) {
        JumpCycle(false);
        if (redirected()) return false;
      }
    }
    const double cycleStart = double(cycle_) * duration_;
    // Strict, so a tween without duration takes the path below and never reaches the division.
    if (target > cycleStart) { // stops inside this cycle (so the cycle has a length)
      pos_ = std::min(target, double(cycle_ + 1) * duration_);
      const double local = pos_ - cycleStart;
      Apply(cycle_, local, local / duration_, silent);
      if (redirected()) return false;
      Fire(onUpdate_, silent);
      return !redirected();
    }
    pos_ = cycleStart;
    Apply(cycle_, 0.0, 0.0, silent);
    if (redirected()) return false;
    Fire(onUpdate_, silent);
    if (redirected()) return false;
    // The start only pauses the tween; auto-kill applies to the forward end alone, so it can be
    // played forward again.
    if (cycle_ == 0) {
      if (!nested_) playing_ = false;
      Fire(onRewind_, silent);
      return !redirected();
    }
    if (target >= pos_) return true;
  }
}

double Tween::Total() const {
  // Must come before the endless test, since loops_ stays -1 after Complete() has chosen a last
  // cycle.
  if (finalCycle_ >= 0) return double(finalCycle_ + 1) * duration_;
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return double(loops_) * duration_;
}

bool Tween::LastCycle() const {
  if (finalCycle_ >= 0) return cycle_ >= finalCycle_;
  return loops_ >= 0 && cycle_ >= loops_ - 1;
}

bool Tween::RefusedInSequence(const char* what) const {
  if (!nested_) return false;
  Debug::LogError(std::string("Tween::") + what +
                  ": the tween belongs to a sequence; control the sequence instead");
  return true;
}

// Fires no callbacks. The raised generation_ stops a move in progress, and the dirty flag lets the
// runner drop the tween after its walk, so the list is not changed under it.
void Tween::MarkKilled() {
  if (killed_) return;
  killed_ = true;
  playing_ = false;
  ++generation_;
  KillChildren();
  tween_internal::MarkDirty();
}

} // namespace engine
