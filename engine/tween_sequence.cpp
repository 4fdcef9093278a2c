// Sequences: a timeline of tweens and callbacks, moved as one tween.
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/tween_internal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// Plays child tweens and callbacks from one playhead, time_, over entries kept sorted by start
// time. The building calls pass CanBuild first, so a timeline is complete before it starts or is
// nested. Place and PlaceCallback fix an entry's start and end and stretch duration_. When played,
// Apply turns the sequence's progress into a timeline position, and MoveTimeline walks there edge
// by edge, offering each stop to ForwardEntry or BackwardEntry. Those can run outside code that
// kills or moves this same sequence, so the walk checks for that after each entry.
std::shared_ptr<Sequence> MakeSequence() {
  std::shared_ptr<Sequence> sequence(new Sequence());
  tween_internal::Register(sequence);
  return sequence;
}

Sequence& Sequence::Append(TweenPtr tween) {
  Place(duration_, std::move(tween), "Append");
  return *this;
}

// Starts with the tween placed last, since only Place sets lastInsertAt_. After Append(A),
// AppendInterval(2), a Join(B) still starts beside A, not after the gap.
Sequence& Sequence::Join(TweenPtr tween) {
  Place(lastInsertAt_, std::move(tween), "Join");
  return *this;
}

Sequence& Sequence::Insert(float atTime, TweenPtr tween) {
  // The negated comparison also catches NaN, which would break the sorted order of the entries.
  if (!(atTime >= 0.0f) || !std::isfinite(atTime)) {
    Debug::LogWarning("Sequence::Insert: the time must be a finite number of seconds >= 0; 0 used");
    atTime = 0.0f;
  }
  Place(atTime, std::move(tween), "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!CanBuild("AppendInterval")) return *this;
  if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError(
        "Sequence::AppendInterval: the interval must be a finite number of seconds >= 0");
    return *this;
  }
  // No entry is added: the gap exists only as a later end, so it also lengthens a sequence that
  // finishes with it.
  duration_ += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
  PlaceCallback(duration_, std::move(fn), "AppendCallback");
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, Callback fn) {
  if (!(atTime >= 0.0f) || !std::isfinite(atTime)) {
    Debug::LogWarning(
        "Sequence::InsertCallback: the time must be a finite number of seconds >= 0; 0 used");
    atTime = 0.0f;
  }
  PlaceCallback(atTime, std::move(fn), "InsertCallback");
  return *this;
}

bool Sequence::CanBuild(const char* what) const {
  const char* problem = nullptr;
  if (killed_)
    problem = ": the sequence was killed";
  else if (started_)
    problem = ": the sequence has already started; build it completely before it runs";
  else if (nested_)
    problem = ": the sequence is inside another one; build it before adding it";
  if (!problem) return true;
  Debug::LogError(std::string("Sequence::") + what + problem);
  return false;
}

void Sequence::Place(double atTime, TweenPtr tween, const char* what) {
  if (!CanBuild(what)) return;
  const char* problem = nullptr;
  // The null test must come first, because the later ones read through the pointer.
  if (!tween)
    problem = ": no tween given";
  else if (tween.get() == this)
    problem = ": a sequence cannot contain itself";
  else if (tween->nested_)
    problem = ": the tween is already in a sequence";
  else if (tween->killed_)
    problem = ": the tween was killed";
  else if (tween->started_)
    problem = ": the tween already runs on its own; add tweens before they start";
  if (problem) {
    Debug::LogError(std::string("Sequence::") + what + problem);
    return;
  }
  if (tween->loops_ < 0) {
    Debug::LogWarning(std::string("Sequence::") + what +
                      ": endless loops inside a sequence would never end; played once");
    tween->loops_ = 1;
  }
  // From now on only this sequence moves it; its delay becomes part of its place.
  tween->nested_ = true;
  tween->playing_ = true;
  tween->backwards_ = false;
  // The delay counts as spent because entry.start below already contains it.
  tween->delayElapsed_ = tween->delay_;
  tween_internal::MarkDirty();

  Entry entry;
  entry.start = atTime + tween->delay_;
  entry.end = entry.start + tween->Total();
  entry.tween = std::move(tween);
  // The place before the delay is remembered. Appending at 2 with delay 0.5 and length 1 gives
  // start 2.5, end 3.5, yet a following Join begins at 2.
  lastInsertAt_ = atTime;
  duration_ = std::max(duration_, entry.end);
  AddEntry(std::move(entry));
}

void Sequence::PlaceCallback(double atTime, Callback fn, const char* what) {
  if (!CanBuild(what)) return;
  if (!fn) {
    Debug::LogError(std::string("Sequence::") + what + ": no callback given");
    return;
  }
  Entry entry;
  entry.start = entry.end = atTime;
  entry.callback = tween_internal::Hold(std::move(fn));
  duration_ = std::max(duration_, atTime);
  AddEntry(std::move(entry));
}

void Sequence::AddEntry(Entry entry) {
  // upper_bound inserts behind equal starts, so entries at the same time play in the order they
  // were added.
  const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.start,
                                   [](double start, const Entry& e) { return start < e.start; });
  entries_.insert(at, std::move(entry));
}

void Sequence::Apply(int cycle, double local, double fraction, bool silent) {
  const bool mirrored = loopType_ == LoopType::Yoyo && cycle % 2 == 1;
  if (mirrored) {
    local = duration_ - local;
    fraction = 1.0 - fraction;
  }
  // The ends are chosen by fraction, so rounding or easing cannot leave the playhead just short of
  // 0 or duration_.
  double x;
  if (fraction >= 1.0)
    x = duration_;
  else if (fraction <= 0.0)
    x = 0.0;
  else if (ease_ == Ease::Linear)
    x = std::clamp(local, 0.0, duration_); // exact callback times
  else
    x = std::clamp(double(Evaluate(ease_, float(fraction))) * duration_, 0.0, duration_);
  // In a mirrored cycle, moving forward means running the timeline backward, hence the inequality
  // of the two flags.
  MoveTimeline(x, movingBackward_ != mirrored, silent);
}

// Puts the playhead where the neighbouring cycle begins: at 0 going forward, at duration_ going
// back.
void Sequence::JumpCycle(bool forward) {
  if (forward)
    RewindSilently();
  else
    MoveTimeline(duration_, false, true);
}

void Sequence::RewindSilently() {
  // Latest first, so that when several children drive one value the earliest start wins.
  for (size_t i = entries_.size(); i-- > 0;) {
    Entry& e = entries_[i];
    e.fired = false;
    if (!e.tween) continue;
    Tween& child = *e.tween;
    if (child.killed_ || !child.started_) continue;
    if (child.LinkLost()) {
      child.MarkKilled();
      continue;
    }
    // A child of zero length stays at position 0 even when finished, so complete_ is tested as
    // well.
    if (child.pos_ > 0.0 || child.complete_) child.Backward(0.0, true);
  }
  time_ = 0.0;
}

void Sequence::KillChildren() {
  for (Entry& e : entries_)
    if (e.tween) e.tween->MarkKilled();
}

// Returns false when an entry's code killed or redirected the sequence; the rest of the walk is
// then dropped.
bool Sequence::MoveTimeline(double x, bool backward, bool silent) {
  const unsigned generation = generation_;
  const auto redirected = [&] { return generation_ != generation || killed_; };
  // The caller's direction counts only when the playhead stays in place; otherwise the two
  // positions decide.
  backward = x < time_ || (x == time_ && backward);
  // Going forward, the first stop is where the playhead already is, so that everything starting
  // right there starts before anything moves on. After that, stop at every child's start and
  // end on the way: a long step (or Complete) fires everything in the order it would have
  // happened frame by frame.
  double next = backward ? NextEdge(time_, x, true) : time_;
  // From 0 to 3 with children at 0..1 and 1..2.5, the stops are 0, 1, 2.5 and 3.
  for (;;) {
    time_ = next;
    if (!backward) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        ForwardEntry(entries_[i], next, silent);
        if (redirected()) return false;
      }
    } else {
      // Going back, the latest starter is undone first, so the earliest one writes a shared value
      // last.
      for (size_t i = entries_.size(); i-- > 0;) {
        BackwardEntry(entries_[i], next, silent);
        if (redirected()) return false;
      }
    }
    if (next == x) return true;
    next = NextEdge(next, x, backward);
  }
}

// Gives the nearest edge strictly between the two positions, or `to` itself. Strictness guarantees
// progress, and the exact return of `to` lets the walk end on equality.
double Sequence::NextEdge(double from, double to, bool backward) const {
  double next = to;
  for (const Entry& e : entries_) {
    for (const double edge : {e.start, e.end}) {
      if (!backward && edge > from && edge < next) next = edge;
      if (backward && edge < from && edge > next) next = edge;
    }
  }
  return next;
}

void Sequence::ForwardEntry(Entry& e, double x, bool silent) {
  if (x < e.start) return;
  if (e.callback) {
    if (e.fired) return;
    // Marked before the call, so a callback that moves the sequence again cannot fire itself
    // twice.
    e.fired = true;
    Fire(e.callback, silent);
    return;
  }
  Tween& child = *e.tween;
  if (child.killed_) return;
  if (child.LinkLost()) {
    child.MarkKilled();
    return;
  }
  bool fresh = false;
  if (!child.started_) {
    if (!child.Begin(silent)) return;
    fresh = true;
  }
  const double total = child.Total();
  // At or past its end it must land exactly there, whatever the rounding of start + length.
  const double local = x >= e.end ? total : std::min(x - e.start, total);
  // A fresh child is applied even at 0 to set its start value; a zero-length one still needs its
  // completion.
  if (fresh || local > child.pos_ || (local >= total && !child.complete_))
    child.Forward(local, silent);
}

void Sequence::BackwardEntry(Entry& e, double x, bool silent) {
  // Back at (or before) its time, a callback may fire again on the next forward pass.
  if (e.callback) {
    // Standing exactly on its time keeps a callback spent, except at 0, where no earlier position
    // exists.
    if (x < e.start || x <= 0.0) e.fired = false;
    return;
  }
  Tween& child = *e.tween;
  if (child.killed_ || !child.started_) return;
  if (child.LinkLost()) {
    child.MarkKilled();
    return;
  }
  const double total = child.Total();
  const double local = x <= e.start ? 0.0 : (x >= e.end ? total : x - e.start);
  // A child without length sits at 0 either way: leaving its time is what undoes it.
  if (local < child.pos_ || (child.complete_ && (x < e.end || x <= 0.0)))
    child.Backward(local, silent);
}

} // namespace engine
