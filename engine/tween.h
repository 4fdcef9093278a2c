// Tweens: values driven over time through a getter and a setter, with easing, a delay, loops,
// sequences, and play forward / backwards for a panel's show animation. The engine advances
// every tween once a frame, after the scheduler (Tweens::Update).
//
// Lifetime rules, which callers rely on:
// - A tween is run by the runner from its creation until it is killed; keep the TweenPtr only
//   to control it later. A tween that reaches its end is killed, unless SetAutoKill(false)
//   keeps it for replays (it then stays until Kill, or until its link expires).
// - A tween added to a sequence belongs to that sequence: it is no longer run on its own, and
//   only the sequence moves it (its own Play, Pause, Restart... are refused).
// - SetLink ties a tween to an object's liveness token: once the token expires the tween is
//   dropped without touching its setter or calling any of its callbacks.
// - The start value is read from the getter when the tween starts (after its delay, or when its
//   sequence reaches it), not when it is created.
// - Callbacks may create, kill or control any tween, their own included. The runner's list is
//   frozen while it is walked (new tweens wait for the next Update), and a tween stops its
//   current step as soon as one of its callbacks kills or redirects it.
#pragma once

#include "engine/tween_ease.h"
#include "engine/vec.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class LoopType {
  Restart,     // every cycle starts again from the start value
  Yoyo,        // every other cycle plays backwards
  Incremental, // every cycle continues from where the last one ended
};

/// A colour with float channels in 0..1, for colour and fade tweens.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  friend Rgba operator+(Rgba p, Rgba q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
  friend Rgba operator-(Rgba p, Rgba q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
  friend Rgba operator*(Rgba p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
  friend bool operator==(Rgba p, Rgba q) = default;
};

class GameObject;
class Sequence;
class Tweens;

class Tween : public std::enable_shared_from_this<Tween> {
public:
  using Callback = std::function<void()>;

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  /// Default OutQuad (Linear for sequences, whose children keep their own timing).
  Tween& SetEase(Ease ease);
  /// Seconds before the first start. In a sequence it shifts the tween's place instead.
  Tween& SetDelay(float seconds);
  /// Number of cycles: -1 (any negative) plays forever, 0 counts as 1.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// Advance on unscaled time, for panels shown while the game is paused.
  Tween& SetRealtime(bool realtime);
  /// false: the tween stays after reaching its end, so it can be played again.
  Tween& SetAutoKill(bool autoKill);
  /// Killed (without callbacks) once this token expires; pass the animated object's token.
  Tween& SetLink(std::weak_ptr<const void> alive);
  /// Links to the object (as above) and names it in the log line of a callback that throws.
  Tween& SetLink(const GameObject* owner);
  /// Groups tweens for Tweens::KillTweensOf, usually the animated object.
  Tween& SetId(const void* id);

  /// Once, when the tween first starts (after its delay), right after the start value was read.
  Tween& OnStart(Callback fn);
  /// After every change of the value.
  Tween& OnUpdate(Callback fn);
  /// At the end of every cycle, the last one included.
  Tween& OnStepComplete(Callback fn);
  /// Each time the tween reaches its end playing forward.
  Tween& OnComplete(Callback fn);
  /// Each time the tween gets back to its start playing backwards.
  Tween& OnRewind(Callback fn);

  /// Stops for good: the setter is never called again. complete=true first jumps to the end,
  /// which sets the end value and fires OnComplete.
  void Kill(bool complete = false);
  void Pause();
  /// Resumes in the current direction; nothing to do at the end it is heading for.
  void Play();
  /// Back to the start value (read when it first started) and plays again, delay included.
  void Restart();
  /// Jumps to the end, firing the callbacks passed on the way. An endless tween ends its
  /// current cycle.
  void Complete();
  void PlayForward();
  /// Plays back towards the start; once there it stays paused at 0.
  void PlayBackwards();

  /// Not killed (paused and finished-but-kept tweens are active).
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_; }
  /// At its end, reached playing forward.
  bool IsComplete() const { return complete_; }
  bool IsBackwards() const { return backwards_; }
  /// Seconds, delay excluded; infinity for an endless tween with includeLoops.
  float Duration(bool includeLoops = true) const;
  /// Seconds played, delay excluded; without includeLoops, within the current cycle.
  float Elapsed(bool includeLoops = true) const;
  /// Cycles finished so far.
  int CompletedLoops() const;
  const void* Id() const { return id_; }

protected:
  Tween() = default;

  /// Reads the start values; called once, when the tween first starts.
  virtual void Startup() {}
  /// Shows the tween `local` seconds into cycle `cycle`; `fraction` is the same as 0..1 before
  /// easing (0 or 1 for a tween without duration). silent: the move must fire no callbacks.
  virtual void Apply(int cycle, double local, double fraction, bool silent) = 0;
  /// A new cycle begins without continuity (restart loops), at its start (forward) or at its
  /// end (playing backwards).
  virtual void JumpCycle(bool /*forward*/) {}
  /// Shows the very start again without callbacks (Restart).
  virtual void RewindSilently() { Apply(0, 0.0, 0.0, true); }
  virtual void KillChildren() {}

  /// Fires a callback unless silent. Safe when the callback replaces or kills its own tween.
  void Fire(const std::shared_ptr<const Callback>& fn, bool silent);

  double duration_ = 0; // seconds of one cycle
  Ease ease_ = Ease::OutQuad;
  int loops_ = 1; // -1 endless
  LoopType loopType_ = LoopType::Restart;
  unsigned generation_ = 0;     // changes whenever something else takes control of the tween
  bool movingBackward_ = false; // direction of the move that is calling Apply
  bool killed_ = false;

private:
  friend class Sequence;
  friend class Tweens;

  /// One frame of the runner.
  void Advance(float dt);
  /// First start: reads the start values and fires OnStart. false when the tween went away.
  bool Begin(bool silent);
  /// Moves the playhead forward / backward to `target` seconds (loops included), applying the
  /// value and firing the callbacks passed. false when a callback killed or redirected it.
  bool Forward(double target, bool silent);
  bool Backward(double target, bool silent);
  bool LinkLost() const { return hasLink_ && link_.expired(); }
  /// Seconds of the whole run; for an endless tween, up to the cycle Complete() ends.
  double Total() const;
  bool LastCycle() const;
  bool RefusedInSequence(const char* what) const;
  void MarkKilled();

  double delay_ = 0;
  double delayElapsed_ = 0;
  double pos_ = 0; // seconds played, loops included
  int cycle_ = 0;
  int finalCycle_ = -1; // set by Complete() on an endless tween
  bool started_ = false;
  bool playing_ = true;
  bool complete_ = false;
  bool backwards_ = false;
  bool nested_ = false;
  bool realtime_ = false;
  bool autoKill_ = true;
  bool completing_ = false;        // inside Complete()
  bool killAfterComplete_ = false; // Kill(true) asked while completing
  bool hasLink_ = false;
  std::weak_ptr<const void> link_;
  const GameObject* owner_ = nullptr; // read only while link_ holds
  const void* id_ = nullptr;
  std::shared_ptr<const Callback> onStart_, onUpdate_, onStepComplete_, onComplete_, onRewind_;
};

using TweenPtr = std::shared_ptr<Tween>;

/// Value tweens from the getter's value (read when the tween starts) to `to`, over `duration`
/// seconds. A missing getter or setter gives a killed tween and one error line.
TweenPtr TweenFloat(std::function<float()> get, std::function<void(float)> set, float to,
                    float duration);
TweenPtr TweenVec2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                   float duration);
TweenPtr TweenVec3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                   float duration);
TweenPtr TweenColor(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba to,
                    float duration);

/// Swings around the start value and ends exactly on it: first out by `punch`, then back past
/// the start by `elasticity` (0..1) of each swing, `vibrato` swings in all, shrinking evenly.
TweenPtr PunchVec3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch,
                   float duration, int vibrato = 10, float elasticity = 1.0f);

/// A timeline of tweens and callbacks, itself a tween (it can loop, be nested, be played
/// backwards). Build it completely before it first runs: it is frozen once started. Callbacks
/// on it fire when the playhead passes their time moving forward, once per pass. Incremental
/// loops play like Restart on a sequence.
class Sequence final : public Tween {
public:
  /// At the current end of the sequence.
  Sequence& Append(TweenPtr tween);
  /// At the same time as the tween added last.
  Sequence& Join(TweenPtr tween);
  /// At `atTime` seconds from the sequence's start.
  Sequence& Insert(float atTime, TweenPtr tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(Callback fn);
  Sequence& InsertCallback(float atTime, Callback fn);

private:
  friend std::shared_ptr<Sequence> MakeSequence();
  Sequence() { ease_ = Ease::Linear; }

  struct Entry {
    double start = 0; // seconds into the sequence, the tween's own delay included
    double end = 0;
    TweenPtr tween;                           // or
    std::shared_ptr<const Callback> callback; // fired once per forward pass
    bool fired = false;
  };

  bool CanBuild(const char* what) const;
  void Place(double atTime, TweenPtr tween, const char* what);
  void PlaceCallback(double atTime, Callback fn, const char* what);
  void AddEntry(Entry entry);
  void Apply(int cycle, double local, double fraction, bool silent) override;
  void JumpCycle(bool forward) override;
  void RewindSilently() override;
  void KillChildren() override;
  /// Moves every child to timeline time `x`, in time order. backward breaks the tie when x is
  /// where the children already are.
  bool MoveTimeline(double x, bool backward, bool silent);
  /// The first child start or end strictly between `from` and `to` in that direction, else `to`.
  double NextEdge(double from, double to, bool backward) const;
  void ForwardEntry(Entry& e, double x, bool silent);
  void BackwardEntry(Entry& e, double x, bool silent);

  std::vector<Entry> entries_; // sorted by start; equal starts keep the order they were added
  double time_ = 0;            // where the children were last moved to
  double lastInsertAt_ = 0;    // for Join
};

std::shared_ptr<Sequence> MakeSequence();

/// The one tween runner, advanced once a frame by the engine after the scheduler. Tweens created
/// during Update are started and advanced from the next Update on.
class Tweens {
public:
  /// Seconds of game time (scaled) and of real time (unscaled, for realtime tweens).
  static void Update(float scaledDt, float unscaledDt);
  static void KillAll();
  /// Kills the tweens run on their own (not those inside sequences) whose id is `id`; returns
  /// how many. complete=true jumps each to its end first.
  static int KillTweensOf(const void* id, bool complete = false);
  /// Tweens run on their own and not killed, paused ones included.
  static size_t ActiveCount();
};

} // namespace engine
