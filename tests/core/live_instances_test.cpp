// The static live instances (the game manager, the sound service, the host callback receiver)
// point at a living object or at nothing, and every boot makes its catalogue object afresh.
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "host/event_listener.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

TEST(LiveInstances, AreClearedWhenTheirObjectDies) {
  Harness h;
  h.Load(1);
  ASSERT_NE(GM::gm, nullptr);
  ASSERT_NE(SoundManage::Instance, nullptr);
  ASSERT_NE(EventListener::Instance, nullptr);
  SceneManager::LoadScene(0);
  h.Step(1);
  EXPECT_EQ(GM::gm, nullptr) << "the game manager goes with its scene";
  ASSERT_NE(SoundManage::Instance, nullptr) << "the services are kept on load";
  ASSERT_NE(EventListener::Instance, nullptr);
  GameObject::Destroy(SoundManage::Instance->gameObject());
  GameObject::Destroy(EventListener::Instance->gameObject());
  h.Step(1);
  EXPECT_EQ(SoundManage::Instance, nullptr);
  EXPECT_EQ(EventListener::Instance, nullptr);
}

TEST(LiveInstances, EveryBootMakesItsOwnCatalogueObject) {
  for (int boot = 0; boot < 2; ++boot) {
    Harness h;
    h.Load(1);
    GameObject* o = GameObject::FindByName("ProductConfig");
    ASSERT_NE(o, nullptr) << "boot " << boot;
    EXPECT_EQ(ProductConfig::balls, o->GetComponent<ProductConfig>()->_balls) << "boot " << boot;
    EXPECT_FALSE(ProductConfig::Balls().empty());
  }
}

} // namespace
