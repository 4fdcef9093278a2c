// The effects only one kind of scene plays are not made at start-up: each such scene names them
// while it builds, so they are made on a worker before it can play them, and a run holds only
// those of the scenes it visits. ctest runs each test in a process of its own, so nothing else
// has made them before.
#include "content/sounds.h"
#include "core/global_variable.h"
#include "core/records.h"
#include "engine/audio.h"
#include "engine/threads.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using content::SceneKind;
using engine::Clips;

namespace {

bool AllMade(SceneKind kind) {
  for (const std::string& name : content::SceneEffects(kind))
    if (!Clips::Ready(Clips::Get(name))) return false;
  return true;
}

bool NoneMade(SceneKind kind) {
  for (const std::string& name : content::SceneEffects(kind))
    if (Clips::Ready(Clips::Get(name))) return false;
  return true;
}

TEST(SceneEffects, EachSceneNamesTheEffectsOnlyItPlays) {
  testing_support::Harness h(5);
  Clips::WaitForWarm(); // everything made at start-up is made
  for (SceneKind kind : {SceneKind::Lobby, SceneKind::Battle, SceneKind::Challenge})
    EXPECT_TRUE(NoneMade(kind)) << "made at start-up: kind " << int(kind);
  EXPECT_TRUE(Clips::Ready(Clips::Get("net1"))) << "an effect every game plays is made at start";

  GlobalVariable::isBattle = false;
  h.Load(1); // a single game plays none of them
  engine::Threads::WaitIdle();
  EXPECT_TRUE(NoneMade(SceneKind::Battle));

  h.Load(0);
  engine::Threads::WaitIdle();
  EXPECT_TRUE(AllMade(SceneKind::Lobby));
  EXPECT_TRUE(NoneMade(SceneKind::Challenge));

  GlobalVariable::isBattle = true;
  GlobalVariable::battlePlayer = std::make_shared<Player>("Rival", 1, 100, 2, 3);
  h.Load(1);
  engine::Threads::WaitIdle();
  EXPECT_TRUE(AllMade(SceneKind::Battle));
  GlobalVariable::isBattle = false;

  GlobalVariable::challengeCurrentIndex = 1;
  h.Load(2);
  engine::Threads::WaitIdle();
  EXPECT_TRUE(AllMade(SceneKind::Challenge));
}

} // namespace
