// Routines: C++20 coroutines run by the scheduler between frames.
//
//   Routine Blink(Image* img) {
//     img->SetEnabled(false);
//     co_await WaitForSeconds(0.5f);   // scaled time; a wait of 0 resumes on the next frame
//     img->SetEnabled(true);
//   }
//   StartCoroutine(Blink(img));
//
// A routine runs synchronously up to its first co_await. It dies with its component, and when
// the component's object is deactivated.
#pragma once

#include "engine/compat.h"

#include <functional>

namespace engine {

struct RoutineWait {
  enum class Kind { None, Scaled, Realtime, Until } kind = Kind::None;
  double seconds = 0;
  std::function<bool()> until;
};

class Routine {
public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

private:
  Handle handle_{};
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
} // namespace detail

/// Resumes after this many seconds of scaled time, and never before the next frame.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  return {{RoutineWait::Kind::Scaled, seconds, {}}};
}
/// Resumes after this many seconds of real time (runs while the game is paused).
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return {{RoutineWait::Kind::Realtime, seconds, {}}};
}
/// Resumes on the first scheduler pass at which the condition holds (checked from the next frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0, std::move(condition)}};
}
/// Resumes on the next frame.
inline detail::WaitAwaiter NextFrame() { return WaitForSeconds(0); }

} // namespace engine
