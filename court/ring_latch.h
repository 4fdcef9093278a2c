// A hoop's ring counts one basket each time the hoop is placed. A ball that rattles on the rim
// can drop through the ring again before the hoop moves on; without the latch that scored the
// basket twice or three times, flipped the hop direction each time and moved the hoop back.
#pragma once

#include "engine/object.h"

class RingLatch : public engine::Component {
public:
  /// True for the first basket since the hoop was shown at its new place, false after it.
  bool TryCount() {
    if (counted_) return false;
    counted_ = true;
    return true;
  }
  // Every placement hides the hoop and shows it again, which opens the ring once more.
  void OnEnable() override { counted_ = false; }

private:
  bool counted_ = false;
};
