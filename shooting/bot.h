// The autoplay bot: plays the player's ball with the rival's hop rule, through the input layer,
// so it exercises exactly what a player's taps do.
#pragma once

namespace platform {

class Bot {
public:
  /// Decides for this frame and injects a tap when it hops. Call before the engine frame.
  void Tick(float dt);

private:
  float waitTime_ = 0.5f;
};

} // namespace platform
