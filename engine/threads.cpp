#include "engine/threads.h"

#include "engine/system.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
bool available = false;
#else
bool available = true;
#endif

// Jobs are few and short (a picture made ahead, a music loop): at most two workers, and never
// all the cores the process may use, so one is always left for the frame.
unsigned Workers() { return std::clamp(system::UsableCores() - 1, 1u, 2u); }

struct Pool {
  std::mutex lock;
  std::condition_variable wake, idle;
  std::deque<std::function<void()>> jobs;
  unsigned busy = 0;
  bool stopping = false;
  std::vector<std::thread> threads;

  void Start() {
    for (unsigned i = 0, n = Workers(); i < n; ++i)
      threads.emplace_back([this] { Work(); });
  }
  void Work() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      wake.wait(hold, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return; // stopping, nothing left
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      ++busy;
      hold.unlock();
      job();
      hold.lock();
      --busy;
      if (jobs.empty() && busy == 0) idle.notify_all();
    }
  }
  // At exit, jobs not started are dropped: what they would use may already be gone.
  ~Pool() {
    {
      std::lock_guard<std::mutex> hold(lock);
      jobs.clear();
      stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads)
      t.join();
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

} // namespace

bool Threads::Available() { return available; }
void Threads::SetAvailableForTests(bool a) { available = a; }

void Threads::Post(std::function<void()> job) {
  if (!job) return;
  if (!available) {
    job();
    return;
  }
  Pool& pool = ThePool();
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    if (pool.threads.empty()) pool.Start();
    pool.jobs.push_back(std::move(job));
  }
  pool.wake.notify_one();
}

void Threads::WaitIdle() {
  Pool& pool = ThePool();
  std::unique_lock<std::mutex> hold(pool.lock);
  pool.idle.wait(hold, [&] { return pool.jobs.empty() && pool.busy == 0; });
}

} // namespace engine
