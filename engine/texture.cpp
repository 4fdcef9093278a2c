#include "engine/texture.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace engine {
namespace {

std::atomic<uint64_t> nextId{1};

using Clock = std::chrono::steady_clock;

// Pixels made ahead and not yet taken by the sprite that shows them (being made, or waiting for
// their first draw), bytes. Workers start no picture that would take it past AheadBytes.
constexpr long long AheadBytes = Sprites::AheadBytes;
std::atomic<long long> aheadInUse{0};

// A picture made ahead: whichever thread comes first makes it, any other waits for it.
struct Job {
  Sprites::Factory factory;
  long long bytes = 0; // its pixels, counted into aheadInUse while a worker's are held
  std::once_flag once;
  Image image;
  std::atomic<bool> done{false}, counted{false};
  Clock::time_point doneAt;
  ~Job() { Uncount(); }
  void Run() {
    // A maker that throws leaves an empty picture (drawn as nothing), not a dead worker.
    std::call_once(once, [this] {
      if (factory) Guarded("Making", "a picture", [this] { image = factory(); });
      doneAt = Clock::now();
      done = true;
    });
  }
  void Count() {
    if (!counted.exchange(true)) aheadInUse += bytes;
  }
  void Uncount() {
    if (counted.exchange(false)) aheadInUse -= bytes;
  }
  // The pixels, for the one sprite that shows them.
  Image Take() {
    Run();
    Image taken = std::move(image);
    Uncount();
    return taken;
  }
};

struct Entry {
  Sprites::Factory factory;
  float pixelsPerUnit = 100;
  int width = 0, height = 0; // the size the factory makes, when registered
  std::shared_ptr<Sprite> sprite;
  Clock::time_point made;     // when `sprite` was made
  std::shared_ptr<Job> job;   // being made ahead for a sprite not handed out yet
  std::shared_ptr<Job> ahead; // being made ahead for the sprite handed out
};

// Pictures lined up to be made ahead. Workers take them from the front, one posted task per
// picture, so the pool's few threads share them with the sounds; where there are no threads
// WarmStep takes them on the main thread. A picture that would go over the bytes allowed waits
// until some are taken or let go (Resume, each frame).
struct Queue {
  std::mutex lock;
  std::deque<std::shared_ptr<Job>> jobs;
  bool held = false; // a task found the next picture over the bytes allowed

  void Push(std::shared_ptr<Job> job) {
    {
      std::lock_guard<std::mutex> hold(lock);
      jobs.push_back(std::move(job));
    }
    if (Threads::Available()) Threads::Post([this] { RunNext(); });
  }
  // True when a job was run.
  bool RunNext() {
    std::shared_ptr<Job> job;
    {
      std::lock_guard<std::mutex> hold(lock);
      // A picture taken already (its sprite was drawn first) is left out.
      while (!jobs.empty() && jobs.front()->done)
        jobs.pop_front();
      if (jobs.empty()) return false;
      const long long inUse = aheadInUse;
      if (inUse > 0 && inUse + jobs.front()->bytes > AheadBytes) {
        held = true;
        return false;
      }
      job = std::move(jobs.front());
      jobs.pop_front();
      job->Count();
    }
    job->Run();
    return true;
  }
  // Starts the pictures held back once there is room for the next one.
  void Resume() {
    size_t waiting = 0;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (!held || jobs.empty()) return;
      const long long inUse = aheadInUse;
      if (inUse > 0 && inUse + jobs.front()->bytes > AheadBytes) return;
      held = false;
      waiting = jobs.size();
    }
    for (size_t i = 0; i < waiting; ++i)
      Threads::Post([this] { RunNext(); });
  }
  bool Empty() {
    std::lock_guard<std::mutex> hold(lock);
    return jobs.empty();
  }
  // Jobs not started are left to whoever needs their picture, which makes it then.
  void Drop() {
    std::lock_guard<std::mutex> hold(lock);
    jobs.clear();
    held = false;
  }
};

struct Registry {
  std::map<std::string, Entry, std::less<>> entries;
  std::set<std::string, std::less<>> reported;
  std::vector<Entry*> handedOut; // pictures of known size given out unmade, in order asked
  bool makeAhead = false;
  Queue queue;
  ~Registry() { queue.Drop(); }
} reg;

} // namespace

struct TextureAccess {
  static std::function<Image()> MakerOf(const Texture& t) { return t.remake_; }
  // The sprite's first pixels come from the job: made by a worker, or here if none took it.
  static void TakeFirstFrom(Entry& e, std::shared_ptr<Job> job) {
    e.ahead = job;
    e.sprite->texture->first_ = [job] { return job->Take(); };
  }
  // Made ahead before `before` and still not drawn: those pixels go, and the picture counts as
  // one let go, made again on a worker when next drawn. A job not done yet is left to finish.
  // The bytes let go.
  static size_t DropMadeAhead(Entry& e, Clock::time_point before) {
    const Texture* t = e.sprite->texture.get();
    if (!e.ahead || !t->first_ || !e.ahead->done || e.ahead->doneAt > before) return 0;
    const size_t bytes = e.ahead->image.rgba.size();
    t->first_ = nullptr;
    t->everMade_ = true;
    e.ahead->image = Image{};
    e.ahead->Uncount();
    e.ahead.reset();
    return bytes;
  }
};

namespace {

// Lines up an entry's picture to be made ahead, unless it is made, lined up or being made. A
// sprite already handed out takes its first pixels from the job.
void LineUp(Entry& e) {
  if (e.job || e.ahead) return;
  const Texture* t = e.sprite ? e.sprite->texture.get() : nullptr;
  if (e.sprite && (!t || t->EverMade() || t->HasPixels() || !t->CanRemake())) return;
  auto job = std::make_shared<Job>();
  job->bytes = 4LL * (t ? t->width() * t->height() : e.width * e.height);
  // A sprite added made-to-order (no factory of its own) is made ahead by its texture's maker.
  job->factory = e.factory ? e.factory : t ? TextureAccess::MakerOf(*t) : Sprites::Factory{};
  if (!job->factory) return;
  if (t)
    TextureAccess::TakeFirstFrom(e, job);
  else
    e.job = job;
  reg.queue.Push(std::move(job));
}

} // namespace

Texture::Texture(Image pixels, std::function<Image()> remake)
    : image_(std::move(pixels)), remake_(std::move(remake)), width_(image_.width),
      height_(image_.height), id_(nextId++), everMade_(!image_.Empty()) {}

Texture::Texture(int width, int height, std::function<Image()> make)
    : remake_(std::move(make)), width_(std::max(width, 0)), height_(std::max(height, 0)),
      id_(nextId++), everMade_(false) {}

std::function<Image()> Texture::TakeMaker() const {
  if (!first_) return remake_;
  std::function<Image()> first = std::move(first_);
  first_ = nullptr;
  return first;
}

const Image& Texture::image() const {
  if (image_.Empty() && (remake_ || first_) && width_ > 0) {
    if (!remaking_.valid()) {
      std::promise<Image> now;
      now.set_value(TakeMaker()());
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
  if (again.width == width_ && again.height == height_) {
    image_ = std::move(again);
    everMade_ = everMade_ || !image_.Empty();
  } else if (!again.Empty()) {
    Debug::LogError("A picture was made at " + std::to_string(again.width) + "x" +
                    std::to_string(again.height) + " instead of " + std::to_string(width_) + "x" +
                    std::to_string(height_) + "; it is not drawn");
  }
}

bool Texture::PixelsReady() const {
  if (!image_.Empty() || (!remake_ && !first_) || width_ <= 0 || !Threads::Available()) return true;
  if (!remaking_.valid()) {
    auto task = std::make_shared<std::packaged_task<Image()>>(TakeMaker());
    remaking_ = task->get_future();
    Threads::Post([task] { (*task)(); });
    return false;
  }
  if (remaking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  TakeRemade();
  return true;
}

void Texture::ReleasePixels() const { image_ = Image{}; }

void Sprites::Register(const std::string& name, Factory factory, float pixelsPerUnit, int width,
                       int height) {
  if (!reg.queue.Empty()) reg.queue.Drop();
  Entry& e = reg.entries[name];
  std::erase(reg.handedOut, &e);
  e.factory = std::move(factory);
  e.pixelsPerUnit = pixelsPerUnit;
  e.width = width > 0 && height > 0 ? width : 0;
  e.height = width > 0 && height > 0 ? height : 0;
  e.sprite.reset();
  e.job.reset();
  e.ahead.reset();
}

void Sprites::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  Entry& e = reg.entries[sprite->name];
  std::erase(reg.handedOut, &e);
  e.pixelsPerUnit = sprite->pixelsPerUnit;
  e.sprite = std::move(sprite);
  e.job.reset();
  e.ahead.reset();
  if (const Texture* t = e.sprite->texture.get(); t && !t->EverMade() && t->CanRemake()) {
    reg.handedOut.push_back(&e);
    if (reg.makeAhead) LineUp(e);
  }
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
    if (e.width > 0) {
      // Handed out now, made when needed: a job already lined up gives the first pixels.
      s->texture = std::make_shared<Texture>(e.width, e.height, std::move(make));
      e.sprite = std::move(s);
      e.made = Clock::now();
      if (e.job) TextureAccess::TakeFirstFrom(e, std::move(e.job));
      e.job.reset();
      reg.handedOut.push_back(&e);
      if (reg.makeAhead) LineUp(e);
      return e.sprite;
    }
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
  } else if (reg.makeAhead) {
    LineUp(e);
  }
  return e.sprite;
}

bool Sprites::Has(std::string_view name) { return reg.entries.count(name) > 0; }

void Sprites::Warm() {
  for (auto& [name, e] : reg.entries) {
    SpritePtr s = e.sprite ? e.sprite : Get(name);
    if (s && s->texture) s->texture->image();
  }
}

void Sprites::WarmAsync(const std::vector<std::string>& first) {
  reg.queue.Drop();
  for (const std::string& name : first)
    if (auto it = reg.entries.find(name); it != reg.entries.end()) LineUp(it->second);
  for (auto& [name, e] : reg.entries)
    LineUp(e);
}

void Sprites::MakeAhead(bool on) {
  reg.makeAhead = on;
  if (!on) return;
  for (Entry* e : reg.handedOut)
    LineUp(*e);
}

void Sprites::WarmStep(double budgetSeconds) {
  if (Threads::Available()) {
    reg.queue.Resume();
    return;
  }
  if (reg.queue.Empty()) return;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(budgetSeconds));
  // One at least, so warming always ends.
  while (reg.queue.RunNext() && Clock::now() < deadline) {
  }
}

void Sprites::WaitForWarm() {
  reg.queue.Drop();
  reg.makeAhead = false;
  Threads::WaitIdle(); // pictures being made, ahead or again
}

size_t Sprites::ReleaseUnshown(double seconds) {
  const auto before = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds));
  size_t bytes = 0;
  for (auto& [name, e] : reg.entries) {
    const Texture* t = e.sprite ? e.sprite->texture.get() : nullptr;
    if (!t || !t->CanRemake()) continue;
    if (!t->HasPixels()) {
      bytes += TextureAccess::DropMadeAhead(e, before);
    } else if (e.made <= before) {
      bytes += t->image().rgba.size();
      t->ReleasePixels();
    }
  }
  return bytes;
}

void Sprites::Clear() {
  reg.queue.Drop();
  reg.makeAhead = false;
  reg.handedOut.clear();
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
