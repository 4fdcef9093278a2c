/*
 * Stores ownership as one status number per ball, 0 for locked and anything else for owned.
 */
#include "lobby/ball_ownership.h"

#include "core/product_config.h"
#include "persistence/game_data.h"

#include <memory>
#include <string>

namespace ball_ownership {

namespace {
// Changing this format would cut players off from records already saved.
std::string Key(int ballIndex) { return "BALL_" + std::to_string(ballIndex); }
} // namespace

bool IsOwned(int ballIndex) {
  return GameData::Get(Key(ballIndex), std::make_shared<BallModel>(0))->status != 0;
}

void SetOwned(int ballIndex) { GameData::Set(Key(ballIndex), std::make_shared<BallModel>(1)); }

// Walks the catalogue, not the save, so records beyond its end are left out.
std::vector<int> OwnedBalls() {
  std::vector<int> owned;
  const int count = int(ProductConfig::Balls().size());
  for (int i = 0; i < count; ++i)
    if (IsOwned(i)) owned.push_back(i);
  return owned;
}

} // namespace ball_ownership
