/*
 * Plays a fixed little scene step by step and returns what happened as text with exact numbers, so
 * that two runs can be compared to the last bit. The constructor builds the scene; each Step moves
 * the carrier, advances the physics, makes the changes due at that step and prints the bodies and
 * the new contacts. The balls' components write contacts straight into the script's event list, so
 * the script must outlive its world, which its destructor clears. Gravity, layer rules and the
 * step length are global, so two scripts cannot run side by side.
 */
#include "tests/physics_trace/physics_trace.h"

#include "engine/time.h"
#include "engine/world.h"

#include <cstdio>

using namespace engine;

namespace physics_trace {
namespace {

// Hexadecimal output keeps every bit of the float, so even the smallest difference between two
// runs shows in the text.
std::string Hex(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", double(v));
  return text;
}

// Writes what a body's object meets, with the contact's numbers for solid ones.
struct ContactNotes : Component {
  // Both pointers lead into the Script that made the ball, so a note carries the number of the
  // step being run.
  std::vector<std::string>* events = nullptr;
  const int* step = nullptr;
  void OnTriggerEnter2D(Collider2D& other) override {
    events->push_back(std::to_string(*step) + " " + gameObject()->name + " enter " +
                      other.gameObject()->name);
  }
  void OnCollisionEnter2D(Collision2D& c) override {
    events->push_back(std::to_string(*step) + " " + gameObject()->name + " hit " +
                      c.gameObject->name + " " + Hex(c.point.x) + " " + Hex(c.point.y) + " " +
                      Hex(c.normal.x) + " " + Hex(c.normal.y) + " " + Hex(c.relativeVelocity.x) +
                      " " + Hex(c.relativeVelocity.y));
  }
};

Rigidbody2D* Ball(const char* name, Vec2 at, float bounciness, float bounceThreshold,
                  std::vector<std::string>* events, const int* step) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetPosition({at.x, at.y, 0});
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->mass = 0.6f;
  auto* circle = o->AddComponent<CircleCollider2D>();
  circle->radius = 0.08f;
  circle->material.bounciness = bounciness;
  circle->material.bounceThreshold = bounceThreshold;
  auto* notes = o->AddComponent<ContactNotes>();
  notes->events = events;
  notes->step = step;
  return rb;
}

} // namespace

Script::Script() {
  Time::fixedDeltaTime = 0.02f;
  // A ball falling h lands at the square root of 16h. The soft one starts at 0.12 with radius
  // 0.08, so it falls 0.04 and lands at 0.8.
  Physics2D::SetGravity({0, -8});
  constexpr int GhostLayer = 3;
  Physics2D::IgnoreLayerCollision(GhostLayer, 0);

  GameObject* floor = GameObject::Create("floor");
  auto* edge = floor->AddComponent<EdgeCollider2D>();
  edge->points = {{-2, 0}, {2, 0}};
  edge->material.bounceThreshold = 1.5f; // the lower of two thresholds holds

  GameObject* ring = GameObject::Create("ring");
  ring->transform().SetPosition({0, 0.5f, 0});
  auto* sensor = ring->AddComponent<BoxCollider2D>();
  sensor->isTrigger = true;
  sensor->size = {0.4f, 0.05f};

  // Falls 1 unit and lands at 4 units/s, well above the default threshold: it bounces.
  drop = Ball("drop", {0, 1}, 0.4f, 0, &events, &step_);
  // Lands at about 0.8 units/s, below its and the floor's threshold of 1.5: it does not bounce.
  soft = Ball("soft", {1, 0.12f}, 0.9f, 1.5f, &events, &step_);
  ghost = Ball("ghost", {-1, 0.5f}, 0.6f, 0, &events, &step_);
  ghost->gameObject()->layer = GhostLayer;

  carrier = GameObject::Create("carrier");
  carrier->transform().SetPosition({-1.2f, 0.7f, 0});
  GameObject* p = GameObject::Create("paddle", carrier);
  p->transform().SetLocalPosition({PaddleOffset.x, PaddleOffset.y, 0});
  paddle = p->AddComponent<Rigidbody2D>();
  paddle->bodyType = BodyType::Kinematic;
  p->AddComponent<BoxCollider2D>()->size = {0.3f, 0.05f};

  World::RunLifecyclePoint();
}

Script::~Script() {
  // Goes first, while events and step_ still exist for the components that point at them.
  World::Clear();
  Physics2D::Reset();
}

std::string Script::Step() {
  // Counted before the physics runs, so contacts and body lines of one step bear the same number.
  ++step_;
  const Vec3 c = carrier->transform().position();
  // Only the parent moves; the paddle's body has to follow it. At 0.01 per 0.02 seconds that is
  // 0.5 units/s.
  carrier->transform().SetPosition({c.x + 0.01f, c.y, 0});
  Physics2D::Step(Time::fixedDeltaTime);
  // The changes from here on come after the physics, so contacts see them from the next step,
  // while the body lines below already show them.
  if (step_ == SensorGoneAt) GameObject::Destroy(GameObject::FindByName("ring"));
  if (step_ == HopAt) drop->SetVelocity({0.5f, 2});
  if (step_ == GhostOffAt) ghost->gameObject()->SetActive(false);
  if (step_ == GhostOnAt) {
    ghost->transform().SetPosition({-1, 0.5f, 0});
    ghost->gameObject()->SetActive(true);
  }
  if (step_ == GhostKinematicAt) ghost->bodyType = BodyType::Kinematic;
  if (step_ == GhostDynamicAt) {
    // Made dynamic before the forces are applied, since a kinematic body does not respond to them.
    ghost->bodyType = BodyType::Dynamic;
    ghost->AddForce({20, 0});
    ghost->AddForce({0, 1}, ForceMode2D::Impulse);
  }
  World::FlushDestroyed();

  std::string out;
  int index = 0;
  // The index is the body's place in the list, not a lasting identity.
  for (const PhysicsBodyState& b : Physics2D::Bodies()) {
    out += std::to_string(step_) + " body " + std::to_string(index++) + " " + Hex(b.position.x) +
           " " + Hex(b.position.y) + " " + Hex(b.angle) + " " + Hex(b.velocity.x) + " " +
           Hex(b.velocity.y) + " " + Hex(b.angularVelocity) + (b.awake ? " awake" : " asleep") +
           (b.enabled ? "\n" : " off\n");
  }
  // printedEvents_ is kept between calls, so each event is printed once, in the step that recorded
  // it.
  for (; printedEvents_ < events.size(); ++printedEvents_)
    out += events[printedEvents_] + "\n";
  return out;
}

} // namespace physics_trace
