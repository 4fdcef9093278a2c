#include "engine/texture.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace engine {
namespace {

std::atomic<uint64_t> nextId{1};

// A picture made ahead: whichever thread comes first makes it, any other waits for it.
struct Job {
  Sprites::Factory factory;
  std::once_flag once;
  Image image;
  void Run() {
    // A maker that throws leaves an empty picture (drawn as nothing), not a dead worker.
    std::call_once(once, [this] {
      if (factory) Guarded("Making", "a picture", [this] { image = factory(); });
    });
  }
};

// One WarmAsync: the workers take jobs in order until none is left or the batch is dropped.
struct Batch {
  std::vector<std::shared_ptr<Job>> jobs;
  std::atomic<size_t> next{0};
  std::atomic<bool> dropped{false};
  // Takes jobs until none is left or the batch is dropped, or (after one job at least) the
  // deadline has passed. True when every job has been taken.
  bool Work(std::chrono::steady_clock::time_point deadline =
                std::chrono::steady_clock::time_point::max()) {
    while (!dropped) {
      const size_t i = next++;
      if (i >= jobs.size()) return true;
      jobs[i]->Run();
      if (std::chrono::steady_clock::now() >= deadline) return next >= jobs.size();
    }
    return true;
  }
};

using Clock = std::chrono::steady_clock;

struct Entry {
  Sprites::Factory factory;
  float pixelsPerUnit = 100;
  std::shared_ptr<Sprite> sprite;
  Clock::time_point made;   // when `sprite` was made
  std::shared_ptr<Job> job; // being made ahead, not yet collected
};

struct Registry {
  std::map<std::string, Entry, std::less<>> entries;
  std::set<std::string, std::less<>> reported;
  std::shared_ptr<Batch> batch;
  std::vector<std::thread> workers;
  bool onMainThread = false; // no threads: the batch is worked through by WarmStep
  ~Registry() { StopWarming(); }
  void StopWarming() {
    if (batch) batch->dropped = true;
    for (std::thread& t : workers)
      t.join();
    workers.clear();
    batch.reset();
    onMainThread = false;
  }
} reg;

} // namespace

Texture::Texture(Image pixels, std::function<Image()> remake)
    : image_(std::move(pixels)), remake_(std::move(remake)), width_(image_.width),
      height_(image_.height), id_(nextId++) {}

const Image& Texture::image() const {
  if (image_.Empty() && remake_ && width_ > 0) {
    if (!remaking_.valid()) {
      std::promise<Image> now;
      now.set_value(remake_());
      remaking_ = now.get_future();
    }
    TakeRemade();
  }
  return image_;
}

void Texture::TakeRemade() const {
  Image again;
  try {
    again = remaking_.get();
  } catch (...) { // a maker that throws leaves the picture without pixels (drawn as nothing)
  }
  // A maker is expected to give the same picture; one that does not is not trusted.
  if (again.width == width_ && again.height == height_) image_ = std::move(again);
}

bool Texture::PixelsReady() const {
  if (!image_.Empty() || !remake_ || width_ <= 0 || !Threads::Available()) return true;
  if (!remaking_.valid()) {
    auto task = std::make_shared<std::packaged_task<Image()>>(remake_);
    remaking_ = task->get_future();
    Threads::Post([task] { (*task)(); });
    return false;
  }
  if (remaking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  TakeRemade();
  return true;
}

void Texture::ReleasePixels() const { image_ = Image{}; }

void Sprites::Register(const std::string& name, Factory factory, float pixelsPerUnit) {
  if (reg.batch) reg.StopWarming();
  Entry& e = reg.entries[name];
  e.factory = std::move(factory);
  e.pixelsPerUnit = pixelsPerUnit;
  e.sprite.reset();
  e.job.reset();
}

void Sprites::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  Entry& e = reg.entries[sprite->name];
  e.pixelsPerUnit = sprite->pixelsPerUnit;
  e.sprite = std::move(sprite);
  e.job.reset();
}

SpritePtr Sprites::Get(std::string_view name) {
  auto it = reg.entries.find(name);
  if (it == reg.entries.end()) {
    if (reg.reported.insert(std::string(name)).second)
      Debug::LogError("No picture named " + std::string(name));
    return nullptr;
  }
  Entry& e = it->second;
  if (!e.sprite) {
    auto s = std::make_shared<Sprite>();
    s->name = it->first;
    s->pixelsPerUnit = e.pixelsPerUnit;
    auto make = [factory = e.factory, name = s->name] {
      Image made;
      if (factory) Guarded("Making", "the picture " + name, [&] { made = factory(); });
      return made;
    };
    Image pixels;
    if (e.job) {
      e.job->Run(); // waits for a worker that has it, or makes it here
      pixels = std::move(e.job->image);
      e.job.reset();
    } else {
      pixels = make();
    }
    s->texture = std::make_shared<Texture>(std::move(pixels), std::move(make));
    e.sprite = std::move(s);
    e.made = Clock::now();
  }
  return e.sprite;
}

bool Sprites::Has(std::string_view name) { return reg.entries.count(name) > 0; }

void Sprites::Warm() {
  for (auto& [name, e] : reg.entries)
    if (!e.sprite) Get(name);
}

void Sprites::WarmAsync(const std::vector<std::string>& first) {
  reg.StopWarming();
  auto batch = std::make_shared<Batch>();
  auto add = [&](Entry& e) {
    if (e.sprite || e.job) return;
    e.job = std::make_shared<Job>();
    e.job->factory = e.factory;
    batch->jobs.push_back(e.job);
  };
  for (const std::string& name : first)
    if (auto it = reg.entries.find(name); it != reg.entries.end()) add(it->second);
  for (auto& [name, e] : reg.entries)
    add(e);
  if (batch->jobs.empty()) return;
  // One core stays with the main thread, which builds the scene meanwhile and makes any
  // picture it reaches before a worker does.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const size_t count = std::min<size_t>({cores - 1, 8, batch->jobs.size()});
  reg.batch = batch;
  if (!Threads::Available()) {
    reg.onMainThread = true;
    return;
  }
  for (size_t i = 0; i < count; ++i)
    reg.workers.emplace_back([batch] { batch->Work(); });
}

void Sprites::WarmStep(double budgetSeconds) {
  if (!reg.onMainThread || !reg.batch) return;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(budgetSeconds));
  if (reg.batch->Work(deadline)) reg.StopWarming();
}

void Sprites::WaitForWarm() {
  reg.StopWarming();
  Threads::WaitIdle(); // pictures being made again
}

size_t Sprites::ReleaseUnshown(double seconds) {
  const auto before = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds));
  size_t bytes = 0;
  for (auto& [name, e] : reg.entries) {
    const Texture* t = e.sprite ? e.sprite->texture.get() : nullptr;
    if (!t || !t->HasPixels() || !t->CanRemake() || e.made > before) continue;
    bytes += t->image().rgba.size();
    t->ReleasePixels();
  }
  return bytes;
}

void Sprites::Clear() {
  reg.StopWarming();
  reg.entries.clear();
  reg.reported.clear();
}

SpritePtr Sprites::White() {
  static SpritePtr white = [] {
    Image img(1, 1);
    img.rgba = {255, 255, 255, 255};
    auto s = std::make_shared<Sprite>();
    s->name = "white";
    s->pixelsPerUnit = 1;
    s->texture = std::make_shared<Texture>(std::move(img));
    return SpritePtr(s);
  }();
  return white;
}

} // namespace engine
