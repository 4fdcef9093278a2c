// The autoplay bot of the challenge scene. It plays only through the input layer, as a person
// would: it presses the start overlay, hops the ball toward the hoop in play (or the pickup in
// whistle levels), and on a line level cuts the ball loose when its fall would end in the ring.
#pragma once

class ChallengeBot {
public:
  /// How quick the bot is. The defaults play briskly; slower settings play at a person's
  /// rhythm (taps a quarter second or more apart, line releases a little late or early).
  struct Pace {
    float minGap = 0.1f, maxGap = 0.3f; // seconds between hops
    float releaseLate = 0.0f;           // a line release comes up to this many seconds late
  };
  ChallengeBot() = default;
  explicit ChallengeBot(Pace pace) : pace_(pace) {}

  /// Decides for this frame and injects the pointer events; call before the engine frame with
  /// the frame's real time step. Does nothing outside the challenge scene.
  void Tick(float dt);

private:
  void Tap();
  bool WantsHop();
  bool WantsRelease();

  Pace pace_;
  float waitTime_ = 0.5f;  // seconds of game time before the next decision
  float startWait_ = 0.6f; // real seconds before the start overlay is pressed
  bool releasePending_ = false;
  float lateRelease_ = -1; // seconds until a decided line release, when one is waiting
};
