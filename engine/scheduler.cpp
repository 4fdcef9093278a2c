#include "engine/scheduler.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Call {
  Component* owner;
  std::weak_ptr<const void> alive;
  std::string name;
  double due;
  float interval; // < 0: once
  std::function<void()> fn;
  bool cancelled = false;
};

struct Waiting {
  Component* owner;
  std::weak_ptr<const void> alive;
  Routine::Handle handle;
  double resumeAt;
  long long frame; // the frame in which the wait began: never resumed in that same frame
};

struct State {
  std::vector<Call> calls;
  std::vector<Call> newCalls; // added during a pass; joined after it
  std::vector<Waiting> waiting;
  std::vector<Waiting> newWaiting;
  bool runningCalls = false;
  bool runningRoutines = false;
} s;

bool OwnerAlive(const std::weak_ptr<const void>& alive, const Component* owner) {
  return !alive.expired() && !owner->IsDestroyed();
}

void Destroy(Routine::Handle h) {
  if (h) h.destroy();
}

// Files a suspended routine under its new wait, or destroys it when it has finished.
void Park(Component* owner, std::weak_ptr<const void> alive, Routine::Handle h) {
  if (h.done()) {
    h.destroy();
    return;
  }
  const RoutineWait& w = h.promise().wait;
  double at = 0;
  if (w.kind == RoutineWait::Kind::Scaled)
    at = Time::time + w.seconds;
  else if (w.kind == RoutineWait::Kind::Realtime)
    at = Time::unscaledTime + w.seconds;
  Waiting entry{owner, std::move(alive), h, at, Time::frameCount};
  (s.runningRoutines ? s.newWaiting : s.waiting).push_back(std::move(entry));
}

bool Ready(const Waiting& w) {
  if (Time::frameCount <= w.frame) return false;
  const RoutineWait& wait = w.handle.promise().wait;
  switch (wait.kind) {
  case RoutineWait::Kind::None:
    return true;
  case RoutineWait::Kind::Scaled:
    return Time::time >= w.resumeAt;
  case RoutineWait::Kind::Realtime:
    return Time::unscaledTime >= w.resumeAt;
  case RoutineWait::Kind::Until: {
    // A condition that throws counts as met, so its routine goes on rather than asking again.
    bool met = true;
    if (wait.until) Guarded("A routine's wait condition", w.owner, [&] { met = wait.until(); });
    return met;
  }
  }
  return true;
}

void AddCall(Call call) { (s.runningCalls ? s.newCalls : s.calls).push_back(std::move(call)); }

// Runs the routine up to its next wait and files it under that wait, or frees it when it ended
// (also when it threw).
void ResumeGuarded(Component* owner, std::weak_ptr<const void> alive, Routine::Handle h) {
  Guarded("A routine", owner, [&h] { h.resume(); }); // the older libc++ resumes no const handle
  Park(owner, std::move(alive), h);
}

} // namespace

// The routine is over (suspended at its end); the throw goes on to the scheduler's guard, which
// names the routine's component.
void Routine::promise_type::unhandled_exception() { throw; }

void Scheduler::Invoke(Component* owner, const std::string& name, float delay,
                       std::function<void()> fn) {
  if (!owner || !fn) return;
  AddCall(
      {owner, owner->WeakSelf(), name, Time::time + std::max(0.0f, delay), -1.0f, std::move(fn)});
}

void Scheduler::InvokeRepeating(Component* owner, const std::string& name, float first,
                                float interval, std::function<void()> fn) {
  if (!owner || !fn) return;
  if (interval <= 0) {
    Debug::LogError("InvokeRepeating needs an interval above 0: " + name);
    return;
  }
  AddCall({owner, owner->WeakSelf(), name, Time::time + std::max(0.0f, first), interval,
           std::move(fn)});
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) {
  auto match = [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; };
  return std::any_of(s.calls.begin(), s.calls.end(), match) ||
         std::any_of(s.newCalls.begin(), s.newCalls.end(), match);
}

void Scheduler::CancelInvoke(const Component* owner, const std::string& name) {
  for (auto* list : {&s.calls, &s.newCalls})
    for (Call& c : *list)
      if (c.owner == owner && (name.empty() || c.name == name)) c.cancelled = true;
}

void Scheduler::StartCoroutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!owner || owner->IsDestroyed()) {
    h.destroy();
    return;
  }
  ResumeGuarded(owner, owner->WeakSelf(), h);
}

void Scheduler::StopCoroutines(const Component* owner) {
  for (auto* list : {&s.waiting, &s.newWaiting})
    for (Waiting& w : *list)
      if (w.owner == owner && w.handle) {
        Destroy(w.handle);
        w.handle = {};
      }
}

void Scheduler::Run() {
  // Calls. A call may add or cancel calls; additions wait for the next pass.
  s.runningCalls = true;
  for (size_t i = 0; i < s.calls.size(); ++i) {
    Call& c = s.calls[i];
    if (c.cancelled) continue;
    if (!OwnerAlive(c.alive, c.owner)) {
      c.cancelled = true;
      continue;
    }
    if (Time::time < c.due) continue;
    if (c.interval < 0)
      c.cancelled = true;
    else
      c.due += c.interval;
    auto fn = c.fn; // the call may cancel itself, which must not free what is running
    Guarded(c.name, c.owner, fn);
  }
  s.runningCalls = false;
  std::erase_if(s.calls, [](const Call& c) { return c.cancelled; });
  for (Call& c : s.newCalls)
    s.calls.push_back(std::move(c));
  s.newCalls.clear();

  // Routines.
  s.runningRoutines = true;
  for (size_t i = 0; i < s.waiting.size(); ++i) {
    Waiting& w = s.waiting[i];
    if (!w.handle) continue;
    if (!OwnerAlive(w.alive, w.owner) || !w.owner->gameObject()->activeInHierarchy()) {
      Destroy(w.handle);
      w.handle = {};
      continue;
    }
    if (!Ready(w)) continue;
    Routine::Handle h = w.handle;
    w.handle = {};
    ResumeGuarded(w.owner, w.alive, h);
  }
  s.runningRoutines = false;
  std::erase_if(s.waiting, [](const Waiting& w) { return !w.handle; });
  for (Waiting& w : s.newWaiting)
    if (w.handle) s.waiting.push_back(std::move(w));
  s.newWaiting.clear();
}

void Scheduler::Clear() {
  for (auto* list : {&s.waiting, &s.newWaiting})
    for (Waiting& w : *list)
      Destroy(w.handle);
  s.waiting.clear();
  s.newWaiting.clear();
  s.calls.clear();
  s.newCalls.clear();
}

size_t Scheduler::PendingRoutines() {
  size_t n = 0;
  for (auto* list : {&s.waiting, &s.newWaiting})
    for (const Waiting& w : *list)
      n += bool(w.handle);
  return n;
}

} // namespace engine
