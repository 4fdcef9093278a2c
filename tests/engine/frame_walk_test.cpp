// The frame's Update and LateUpdate walks: only started, enabled, active components, always in
// creation order, however late each one starts.
#include "engine/engine.h"
#include "engine/object.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> calls;

struct Both : Component {
  std::string tag;
  void Update() override { calls.push_back(tag + ".U"); }
  void LateUpdate() override { calls.push_back(tag + ".L"); }
};

struct LateOnly : Component {
  std::string tag;
  void LateUpdate() override { calls.push_back(tag + ".L"); }
};

TEST(FrameWalk, CreationOrderHoldsWhenComponentsStartLateOrAreSwitched) {
  Engine::Boot({});
  calls.clear();
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto* a = GameObject::Create("a", hidden)->AddComponent<Both>();
  a->tag = 'A';
  auto* b = GameObject::Create("b")->AddComponent<Both>();
  b->tag = 'B';
  GameObject::Create("plain")->AddComponent<Component>(); // no per-frame work of its own
  auto* c = GameObject::Create("c")->AddComponent<LateOnly>();
  c->tag = 'C';

  const std::vector<std::vector<std::string>> expected = {
      {"B.U", "B.L", "C.L"},               // A sits in a hidden object
      {"A.U", "B.U", "A.L", "B.L", "C.L"}, // A started last, still walks first
      {"A.U", "A.L", "C.L"},               // B switched off
      {"A.U", "B.U", "A.L", "B.L", "C.L"}, // and on again, in its place
  };
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    if (frame == 1) hidden->SetActive(true);
    if (frame == 2) b->SetEnabled(false);
    if (frame == 3) b->SetEnabled(true);
    calls.clear();
    Engine::Frame(1.0f / 60.0f);
    EXPECT_EQ(calls, expected[frame]) << "frame " << frame;
  }
  Engine::Shutdown();
}

} // namespace
