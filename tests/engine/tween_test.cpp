// Tweens: timing and easing, loops, kills, links, sequences, and the runner's frozen walk.
#include "engine/log.h"
#include "engine/tween.h"
#include "tests/support/error_lines.h"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;

constexpr float Frame = 1.0f / 60.0f;

/// A float for tweens to drive, counting the getter's and the setter's calls.
struct Value {
  float v = 0;
  int gets = 0;
  int sets = 0;
  std::function<float()> Get() {
    return [this] {
      ++gets;
      return v;
    };
  }
  std::function<void(float)> Set() {
    return [this](float x) {
      v = x;
      ++sets;
    };
  }
  TweenPtr To(float to, float duration, Ease ease = Ease::OutQuad) {
    TweenPtr t = TweenFloat(Get(), Set(), to, duration);
    t->SetEase(ease);
    return t;
  }
};

class TweenTest : public ::testing::Test {
protected:
  void SetUp() override {
    Tweens::KillAll();
    Debug::SetEcho(false);
    Debug::Clear();
  }
  void TearDown() override { Tweens::KillAll(); }

  static void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i)
      Tweens::Update(dt, dt);
  }
  /// Records callback names in the order they fire.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { events.push_back(what); };
  }
  std::vector<std::string> events;
};

TEST(TweenEase, EndsAreExactAndEveryCurveHasItsShape) {
  const Ease all[] = {Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                      Ease::InCubic,     Ease::OutCubic,  Ease::InOutCubic, Ease::InBack,
                      Ease::OutBack,     Ease::InOutBack, Ease::InBounce,   Ease::OutBounce,
                      Ease::InOutBounce, Ease::InElastic, Ease::OutElastic};
  for (Ease e : all) {
    SCOPED_TRACE(int(e));
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }

  struct Point {
    Ease ease;
    float t, want;
  };
  const Point points[] = {
      {Ease::Linear, 0.25f, 0.25f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},        {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f}, // the first bounce touches the ground
      {Ease::InBounce, 1 - 1 / 2.75f, 0.0f}, {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const Point& p : points)
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.want, 1e-5f) << int(p.ease) << " at " << p.t;

  // Back and elastic curves overshoot on the side they are named for.
  struct Overshoot {
    Ease ease;
    bool above, below;
  };
  const Overshoot overshoots[] = {{Ease::InBack, false, true},     {Ease::OutBack, true, false},
                                  {Ease::InOutBack, true, true},   {Ease::InElastic, false, true},
                                  {Ease::OutElastic, true, false}, {Ease::OutQuad, false, false}};
  for (const Overshoot& o : overshoots) {
    float lo = 0, hi = 1;
    for (int i = 1; i < 100; ++i) {
      lo = std::min(lo, Evaluate(o.ease, i / 100.0f));
      hi = std::max(hi, Evaluate(o.ease, i / 100.0f));
    }
    EXPECT_EQ(hi > 1.0f, o.above) << int(o.ease);
    EXPECT_EQ(lo < 0.0f, o.below) << int(o.ease);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheStartIsReadWhenTheTweenStarts) {
  Value x;
  TweenPtr t = TweenFloat(x.Get(), x.Set(), 1.0f, 1.0f);
  x.v = 10; // moved after creation: the tween must start from here
  EXPECT_EQ(x.gets, 0);
  Step(0.5f);
  EXPECT_EQ(x.gets, 1);
  EXPECT_FLOAT_EQ(x.v, 10 + (1 - 10) * 0.75f);

  // With a delay the value is read when the delay is over, and the rest of that frame counts.
  Value y;
  y.To(2.0f, 1.0f, Ease::Linear)->SetDelay(0.5f);
  Step(0.25f);
  EXPECT_EQ(y.gets + y.sets, 0);
  y.v = 1;
  Step(0.5f); // 0.25 s of delay left, then 0.25 s of play
  EXPECT_FLOAT_EQ(y.v, 1.25f);
}

TEST_F(TweenTest, BigStepEndsExactlyOnTheTargetWithCallbacksInOrder) {
  struct Case {
    int loops;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {1, {"start", "update", "step", "complete"}},
      {3, {"start", "update", "step", "update", "step", "update", "step", "complete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    events.clear();
    Value x;
    x.v = 0.1f; // 0.1 + (0.3 - 0.1) is not 0.3 in floats
    TweenPtr t = x.To(0.3f, 1.0f);
    t->SetLoops(c.loops)
        .OnStart(Note("start"))
        .OnUpdate(Note("update"))
        .OnStepComplete(Note("step"))
        .OnComplete(Note("complete"));
    Step(10.0f);
    EXPECT_EQ(x.v, 0.3f);
    EXPECT_EQ(events, c.want);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    const int sets = x.sets;
    Step(1.0f);
    EXPECT_EQ(x.sets, sets);
  }
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    int loops;
    float at, want;
  };
  const Case cases[] = {
      {LoopType::Restart, 3, 0.25f, 0.25f},     {LoopType::Restart, 3, 1.25f, 0.25f},
      {LoopType::Restart, 3, 3.0f, 1.0f},       {LoopType::Yoyo, 3, 1.25f, 0.75f},
      {LoopType::Yoyo, 3, 2.5f, 0.5f},          {LoopType::Yoyo, 2, 9.0f, 0.0f},
      {LoopType::Incremental, 3, 1.25f, 1.25f}, {LoopType::Incremental, 3, 9.0f, 3.0f},
  };
  for (const Case& c : cases) {
    Tweens::KillAll();
    Value x;
    x.To(1.0f, 1.0f, Ease::Linear)->SetLoops(c.loops, c.type);
    Step(c.at); // one step across the cycle ends
    EXPECT_NEAR(x.v, c.want, 1e-6f) << int(c.type) << " x" << c.loops << " at " << c.at;
  }

  // Frame by frame, a cycle shows its end before the next one starts over, once per cycle.
  Value y;
  int steps = 0;
  TweenPtr t = y.To(1.0f, 1.0f, Ease::Linear);
  t->SetLoops(2).OnStepComplete([&] { ++steps; });
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    Step(0.25f);
    seen.push_back(y.v);
  }
  EXPECT_THAT(seen, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(t->IsActive());

  // Endless loops never complete.
  Value z;
  TweenPtr endless = z.To(1.0f, 0.5f);
  endless->SetLoops(-1, LoopType::Yoyo);
  Step(Frame, 3000);
  EXPECT_TRUE(endless->IsPlaying());
  EXPECT_FALSE(endless->IsComplete());
  EXPECT_EQ(endless->Duration(), std::numeric_limits<float>::infinity());
  EXPECT_GE(z.v, 0.0f);
  EXPECT_LE(z.v, 1.0f);
}

TEST_F(TweenTest, KilledTweensNeverSetAgainEvenWhenKilledFromTheirOwnCallbacks) {
  { // from outside
    Value x;
    int completes = 0;
    TweenPtr t = x.To(1.0f, 1.0f);
    t->OnComplete([&] { ++completes; });
    Step(0.5f);
    const int sets = x.sets;
    t->Kill();
    Step(1.0f);
    EXPECT_EQ(x.sets, sets);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t->IsActive());
  }
  { // completing first: end value and OnComplete, once
    Value x;
    int completes = 0;
    TweenPtr t = x.To(4.0f, 1.0f);
    t->SetDelay(5.0f).OnComplete([&] { ++completes; });
    t->Kill(true);
    EXPECT_EQ(x.v, 4.0f);
    EXPECT_EQ(completes, 1);
    const int sets = x.sets;
    Step(10.0f);
    t->Kill(true);
    EXPECT_EQ(x.sets, sets);
    EXPECT_EQ(completes, 1);
  }
  { // from its own OnUpdate, half way
    Value x;
    int completes = 0;
    TweenPtr t = x.To(1.0f, 1.0f, Ease::Linear);
    Tween* raw = t.get();
    t->OnUpdate([&] {
       if (x.v >= 0.5f) raw->Kill();
     }).OnComplete([&] { ++completes; });
    t.reset(); // only the runner holds it now
    Step(0.1f, 20);
    EXPECT_NEAR(x.v, 0.5f, 1e-5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
  }
  { // from OnStepComplete during one long step: the later cycles never play
    Value x;
    int completes = 0;
    TweenPtr t = x.To(1.0f, 1.0f, Ease::Linear);
    Tween* raw = t.get();
    t->SetLoops(3).OnStepComplete([&] { raw->Kill(); }).OnComplete([&] { ++completes; });
    Step(10.0f);
    EXPECT_EQ(x.sets, 1);
    EXPECT_EQ(completes, 0);
  }
  { // Restart from OnComplete replays instead of being auto-killed
    Value x;
    int completes = 0;
    TweenPtr t = x.To(1.0f, 1.0f, Ease::Linear);
    t->OnComplete([&] {
      if (++completes == 1) t->Restart();
    });
    Step(1.0f);
    EXPECT_TRUE(t->IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 0.5f);
    Step(1.0f);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(t->IsActive());
  }
  { // Kill(true) from its own OnUpdate, and Kill from its own OnComplete
    Value x;
    int completes = 0;
    TweenPtr t = x.To(3.0f, 1.0f);
    Tween* raw = t.get();
    t->OnUpdate([&] { raw->Kill(true); }).OnComplete([&] {
      ++completes;
      raw->Kill();
    });
    Step(Frame);
    EXPECT_EQ(x.v, 3.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(TweenTest, TheWalkIsFrozenWhileCallbacksAddAndKillTweens) {
  testing_support::AllowErrorLines({"called from inside a tween callback", "boom"});
  Value before, a, later, born;
  TweenPtr tBefore = before.To(1.0f, 1.0f);
  TweenPtr tA = a.To(1.0f, 1.0f);
  TweenPtr tLater = later.To(1.0f, 1.0f);
  TweenPtr tBorn;
  tA->OnStart([&] {
    tBorn = born.To(1.0f, 1.0f); // created during the walk: waits for the next Update
    tLater->Kill();              // not reached yet: never advanced
    tBefore->Kill();             // already advanced this frame: stops from now on
  });
  Step(0.1f);
  EXPECT_EQ(before.sets, 1);
  EXPECT_EQ(later.sets, 0);
  EXPECT_EQ(born.sets, 0);
  Step(0.1f);
  EXPECT_EQ(before.sets, 1);
  EXPECT_EQ(later.sets, 0);
  EXPECT_EQ(born.sets, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 2u); // a and born

  // Killing everything, or updating again, from inside a callback is harmless.
  tA->OnUpdate([] {
    Tweens::Update(1.0f, 1.0f);
    Tweens::KillAll();
  });
  Step(0.1f);
  EXPECT_TRUE(Debug::Contains("called from inside a tween callback"));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  EXPECT_FALSE(tBorn->IsActive());

  // A callback that throws kills its own tween; the others go on.
  Value ok;
  TweenPtr thrower = a.To(5.0f, 1.0f);
  thrower->OnUpdate([] { throw std::runtime_error("boom"); });
  ok.To(1.0f, 1.0f);
  Step(0.1f);
  Step(0.1f);
  EXPECT_TRUE(Debug::Contains("boom"));
  EXPECT_FALSE(thrower->IsActive());
  EXPECT_EQ(ok.sets, 2);
}

TEST_F(TweenTest, ExpiredLinksDropTweensWithoutTouchingTheirObject) {
  auto alive = std::make_shared<int>(0);
  Value x;
  int calls = 0;
  TweenPtr t = x.To(1.0f, 1.0f);
  t->SetLink(alive).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Step(0.5f);
  const int sets = x.sets, seen = calls;
  alive.reset();
  Step(0.1f);
  t->Complete();
  EXPECT_EQ(x.sets, sets);
  EXPECT_EQ(calls, seen);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);

  // Gone before the start: not even the getter is called, also when completed by hand.
  Value y;
  std::weak_ptr<int> gone = std::make_shared<int>(0);
  TweenPtr u = y.To(1.0f, 1.0f);
  u->SetLink(gone);
  u->Kill(true);
  Step(1.0f);
  EXPECT_EQ(y.gets + y.sets, 0);

  // Inside a sequence, a child whose object went away is skipped; the rest plays on.
  auto owner = std::make_shared<int>(0);
  Value p, q;
  TweenPtr first = p.To(1.0f, 1.0f);
  first->SetLink(owner);
  auto seq = MakeSequence();
  seq->Append(first).Join(q.To(1.0f, 1.0f));
  Step(0.5f);
  const int pSets = p.sets;
  owner.reset();
  Step(1.0f);
  EXPECT_EQ(p.sets, pSets);
  EXPECT_EQ(q.v, 1.0f);
}

TEST_F(TweenTest, RealtimeTweensMoveWhileTheGameIsPaused) {
  Value panel, game;
  panel.To(1.0f, 1.0f, Ease::Linear)->SetRealtime(true);
  game.To(1.0f, 1.0f, Ease::Linear);
  Tweens::Update(0.0f, 0.25f);
  Tweens::Update(0.0f, 0.25f);
  EXPECT_FLOAT_EQ(panel.v, 0.5f);
  EXPECT_EQ(game.v, 0.0f);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
  struct Case {
    float elasticity;
    Ease ease;
    float step;
  };
  const Case cases[] = {{1.0f, Ease::OutQuad, Frame},
                        {0.0f, Ease::Linear, Frame},
                        {0.5f, Ease::OutBack, Frame},
                        {1.0f, Ease::OutQuad, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elasticity);
    const Vec3 origin{0.3f, 1.7f, 1.0f};
    Vec3 s = origin;
    float lo = 0, hi = 0;
    TweenPtr t = PunchVec3([&] { return s; },
                           [&](Vec3 v) {
                             s = v;
                             lo = std::min(lo, v.x - origin.x);
                             hi = std::max(hi, v.x - origin.x);
                           },
                           {0.4f, 0.0f, 0.0f}, 0.5f, 6, c.elasticity);
    t->SetEase(c.ease);
    Step(c.step, int(std::ceil(1.0f / c.step)));
    EXPECT_EQ(s, origin);
    if (c.step < 1.0f) {
      EXPECT_NEAR(hi, 0.4f, 0.05f); // the first swing goes all the way out
      if (c.elasticity > 0)
        EXPECT_LT(lo, -0.05f);
      else
        EXPECT_GE(lo, 0.0f); // no elasticity: never back past the start
    }
  }
}

TEST_F(TweenTest, PlayBackwardsReturnsAFinishedTweenToItsStartAndParksThere) {
  Value x;
  int completes = 0, rewinds = 0;
  TweenPtr t = x.To(1.0f, 1.0f, Ease::Linear);
  t->SetAutoKill(false).OnComplete([&] { ++completes; }).OnRewind([&] { ++rewinds; });
  Step(2.0f);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(Tweens::ActiveCount(), 1u); // kept for replays

  t->PlayBackwards();
  Step(0.25f);
  EXPECT_FLOAT_EQ(x.v, 0.75f);
  Step(5.0f);
  EXPECT_EQ(x.v, 0.0f);
  EXPECT_FALSE(t->IsPlaying());
  EXPECT_FALSE(t->IsComplete());
  EXPECT_EQ(t->Elapsed(), 0.0f);
  const int sets = x.sets;
  t->Play(); // already at the start it was heading for
  Step(1.0f);
  EXPECT_EQ(x.sets, sets);
  EXPECT_EQ(rewinds, 1);

  t->PlayForward();
  Step(2.0f);
  EXPECT_EQ(x.v, 1.0f);
  EXPECT_EQ(completes, 2);

  // Restart goes back to the value read at the first start and waits out the delay again.
  t->SetDelay(0.5f);
  t->Restart();
  EXPECT_EQ(x.v, 0.0f);
  Step(0.5f);
  EXPECT_EQ(x.v, 0.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x.v, 0.5f);

  // Played backwards before it ever started: nothing to undo, it waits paused at 0.
  Value y;
  TweenPtr u = y.To(1.0f, 1.0f);
  u->SetAutoKill(false);
  u->PlayBackwards();
  Step(1.0f);
  EXPECT_EQ(y.gets + y.sets, 0);
  EXPECT_FALSE(u->IsPlaying());
}

TEST_F(TweenTest, SequencePlacesTweensCallbacksAndIntervals) {
  Value x, y, z;
  int fired = 0;
  auto seq = MakeSequence();
  seq->Append(x.To(5.0f, 1.0f, Ease::Linear))  // 0..1
      .Append(x.To(10.0f, 1.0f, Ease::Linear)) // 1..2, starts from 5
      .Insert(0.5f, y.To(1.0f, 1.0f, Ease::Linear))
      .Join(z.To(1.0f, 0.5f, Ease::Linear)) // with the one inserted last: 0.5..1
      .AppendInterval(1.0f)
      .AppendCallback([&] { ++fired; }); // at 3
  EXPECT_EQ(seq->Duration(), 3.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 1u); // the children belong to the sequence

  struct Sample {
    float step, x, y, z;
    int fired;
  };
  const Sample samples[] = {
      {0.5f, 2.5f, 0.0f, 0.0f, 0},  {0.5f, 5.0f, 0.5f, 1.0f, 0},  {0.5f, 7.5f, 1.0f, 1.0f, 0},
      {1.0f, 10.0f, 1.0f, 1.0f, 0}, {0.5f, 10.0f, 1.0f, 1.0f, 1}, {1.0f, 10.0f, 1.0f, 1.0f, 1},
  };
  float at = 0;
  for (const Sample& s : samples) {
    Step(s.step);
    at += s.step;
    SCOPED_TRACE(at);
    EXPECT_FLOAT_EQ(x.v, s.x);
    EXPECT_FLOAT_EQ(y.v, s.y);
    EXPECT_FLOAT_EQ(z.v, s.z);
    EXPECT_EQ(fired, s.fired);
  }
  EXPECT_FALSE(seq->IsActive());

  // A child's own delay shifts its place; a paused sequence holds its children still.
  Value w;
  TweenPtr late = w.To(1.0f, 1.0f);
  late->SetDelay(0.5f);
  auto held = MakeSequence();
  held->Append(late);
  EXPECT_EQ(held->Duration(), 1.5f);
  Step(0.25f);
  EXPECT_EQ(w.gets, 0); // not run on its own, and not reached yet
  held->Pause();
  Step(1.0f);
  EXPECT_EQ(w.gets + w.sets, 0);
}

TEST_F(TweenTest, SequenceFiresEverythingInTimeOrderWhateverTheStep) {
  const auto build = [this](Value& a, Value& b) {
    auto seq = MakeSequence();
    TweenPtr ta = a.To(1.0f, 1.0f);
    ta->OnStart(Note("A start")).OnComplete(Note("A end"));
    TweenPtr tb = b.To(1.0f, 3.0f);
    tb->OnStart(Note("B start")).OnComplete(Note("B end"));
    seq->Append(ta)
        .Insert(0.0f, tb)
        .InsertCallback(2.0f, Note("at 2"))
        .AppendCallback(Note("at 3"))
        .InsertCallback(0.0f, Note("at 0"));
    seq->OnStart(Note("seq start")).OnComplete(Note("seq end"));
    return seq;
  };
  const std::vector<std::string> want = {"seq start", "A start", "B start", "at 0",   "A end",
                                         "at 2",      "B end",   "at 3",    "seq end"};
  const std::function<void(Sequence&)> runs[] = {
      [](Sequence&) { Step(Frame, 200); },
      [](Sequence&) { Step(10.0f); },
      [](Sequence& s) { s.Complete(); },
      [](Sequence& s) { s.Kill(true); },
  };
  for (size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(i);
    events.clear();
    Value a, b;
    auto seq = build(a, b);
    runs[i](*seq);
    EXPECT_EQ(events, want);
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_FALSE(seq->IsActive());
  }

  // A frame landing exactly on a callback's time fires it, once.
  int fired = 0;
  auto seq = MakeSequence();
  seq->AppendInterval(0.5f).AppendCallback([&] { ++fired; }).AppendInterval(0.5f);
  Step(0.25f);
  EXPECT_EQ(fired, 0);
  Step(0.25f);
  EXPECT_EQ(fired, 1);
  Step(0.25f, 4);
  EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, SequenceLoopsAndPlaysBackwards) {
  { // restart: children start over from their first start values, callbacks fire each pass
    Value x;
    int fired = 0;
    auto seq = MakeSequence();
    seq->Append(x.To(1.0f, 1.0f, Ease::Linear)).InsertCallback(0.5f, [&] { ++fired; });
    seq->SetLoops(2);
    Step(1.25f);
    EXPECT_FLOAT_EQ(x.v, 0.25f);
    Step(5.0f);
    EXPECT_EQ(x.v, 1.0f);
    EXPECT_EQ(fired, 2);
  }
  { // yoyo: back where it began
    Value x, y;
    auto seq = MakeSequence();
    seq->Append(x.To(1.0f, 1.0f)).Append(y.To(1.0f, 1.0f));
    seq->SetLoops(2, LoopType::Yoyo);
    Step(2.5f);
    EXPECT_EQ(x.v, 1.0f);
    EXPECT_FLOAT_EQ(y.v, 0.75f);
    Step(5.0f);
    EXPECT_EQ(x.v, 0.0f);
    EXPECT_EQ(y.v, 0.0f);
  }
  { // a panel's show animation: instant show, then two moves on one value; played back
    Value alpha, pos;
    int shown = 0;
    auto show = MakeSequence();
    show->Append(alpha.To(1.0f, 0.0f))
        .AppendCallback([&] { ++shown; })
        .Append(pos.To(5.0f, 0.5f))
        .Append(pos.To(8.0f, 0.5f)); // starts from 5
    show->SetAutoKill(false);
    Step(2.0f);
    EXPECT_EQ(alpha.v, 1.0f);
    EXPECT_EQ(pos.v, 8.0f);
    show->PlayBackwards();
    Step(0.75f);
    EXPECT_FLOAT_EQ(pos.v, 5.0f * 0.75f); // back inside the first move (out-quad at 0.5)
    EXPECT_EQ(alpha.v, 1.0f);
    Step(1.0f);
    EXPECT_EQ(pos.v, 0.0f);
    EXPECT_EQ(alpha.v, 0.0f);
    EXPECT_FALSE(show->IsPlaying());
    EXPECT_EQ(shown, 1);
    show->PlayForward();
    Step(2.0f);
    EXPECT_EQ(pos.v, 8.0f);
    EXPECT_EQ(shown, 2);
  }
}

TEST_F(TweenTest, KillTweensOfKillsOnlyThatIdAndCanCompleteThem) {
  testing_support::AllowErrorLines({"Tweens::KillTweensOf: no id given"});
  int ball = 0, hoop = 0;
  Value a, b, c;
  a.To(1.0f, 1.0f)->SetId(&ball);
  b.To(2.0f, 1.0f)->SetId(&ball);
  TweenPtr other = c.To(3.0f, 1.0f);
  other->SetId(&hoop);
  EXPECT_EQ(Tweens::KillTweensOf(&ball, true), 2);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(b.v, 2.0f);
  EXPECT_EQ(Tweens::KillTweensOf(&ball), 0);
  EXPECT_TRUE(other->IsActive());
  EXPECT_EQ(Tweens::KillTweensOf(nullptr), 0);

  // An endless tween completed by hand ends its current cycle.
  Value d;
  int completes = 0;
  TweenPtr pulse = d.To(1.0f, 1.0f, Ease::Linear);
  pulse->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Step(1.5f);
  pulse->Complete();
  EXPECT_EQ(d.v, 0.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, VectorAndColourTweensMoveEveryComponent) {
  Vec3 p{1, 2, 3};
  TweenPtr t = TweenVec3([&] { return p; }, [&](Vec3 v) { p = v; }, {3, 0, 4}, 1.0f);
  t->SetEase(Ease::Linear);
  Vec2 q{0, 0};
  TweenVec2([&] { return q; }, [&](Vec2 v) { q = v; }, {0.3f, -0.7f}, 1.0f);
  Rgba c{1, 1, 1, 0};
  TweenColor([&] { return c; }, [&](Rgba v) { c = v; }, {0.2f, 0.4f, 0.6f, 1}, 1.0f)
      ->SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_EQ(p, (Vec3{2, 1, 3.5f}));
  EXPECT_NEAR(c.r, 0.6f, 1e-6f);
  EXPECT_NEAR(c.a, 0.5f, 1e-6f);
  Step(1.0f);
  EXPECT_EQ(p, (Vec3{3, 0, 4}));
  EXPECT_EQ(q, (Vec2{0.3f, -0.7f}));
  EXPECT_EQ(c, (Rgba{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(TweenTest, MisuseIsRefusedWithOneLogLine) {
  struct Case {
    const char* name;
    std::function<void()> misuse;
    const char* line;
  };
  Value v;
  const Case cases[] = {
      {"twice in sequences",
       [&] {
         TweenPtr t = v.To(1, 1);
         MakeSequence()->Append(t);
         MakeSequence()->Append(t);
       },
       "already in a sequence"},
      {"into a started sequence",
       [&] {
         auto s = MakeSequence();
         s->AppendInterval(1);
         Step(0.1f);
         s->Append(v.To(1, 1));
       },
       "already started"},
      {"a tween already running",
       [&] {
         TweenPtr t = v.To(1, 1);
         Step(0.1f);
         MakeSequence()->Append(t);
       },
       "already runs on its own"},
      {"a sequence into itself",
       [&] {
         auto s = MakeSequence();
         s->Append(s);
       },
       "cannot contain itself"},
      {"control a child",
       [&] {
         TweenPtr t = v.To(1, 1);
         MakeSequence()->Append(t);
         t->Restart();
       },
       "control the sequence instead"},
      {"no setter",
       [&] {
         TweenPtr t = TweenFloat([] { return 0.0f; }, nullptr, 1, 1);
         t->SetEase(Ease::Linear).SetLoops(2); // still safe to chain
         EXPECT_FALSE(t->IsActive());
       },
       "a getter and a setter are both needed"},
      {"restart a finished tween",
       [&] {
         TweenPtr t = v.To(1, 0);
         Step(0.1f);
         t->Restart();
       },
       "SetAutoKill(false)"},
  };
  for (const Case& c : cases) {
    Tweens::KillAll();
    Debug::Clear();
    c.misuse();
    EXPECT_TRUE(Debug::Contains(c.line)) << c.name;
    EXPECT_EQ(Debug::Lines().size(), 1u) << c.name;
  }
}

} // namespace
} // namespace engine
