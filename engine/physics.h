// 2D rigid-body physics over Box2D 2.4.
//
// Game code works in world units, which are small (a hoop hangs 0.35 from the centre). Box2D's
// thresholds are absolute metres (slop, restitution threshold, sleep tolerance), so every
// length, velocity and force crosses into Box2D multiplied by MetresPerUnit and comes back
// divided by it. Game code never sees metres.
//
// A body at rest falls asleep after half a second and then reads a velocity of exactly zero:
// the end of a game waits for that.
//
// Box2D itself sits behind physics_backend.h: linked in on the desktop, its WebAssembly build
// in the browser. This file's components and world logic are the same for both.
#pragma once

#include "engine/object.h"

#include <cstdint>
#include <vector>

class b2World;

namespace engine {

class Rigidbody2D;

/// A body or fixture of the physics back end; 0 is none.
using PhysicsHandle = std::uintptr_t;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

/// One body as the back end holds it, in metres and radians (for hashing a world).
struct PhysicsBodyState {
  Vec2 position;
  float angle = 0;
  Vec2 velocity;
  float angularVelocity = 0;
  bool awake = false;
  bool enabled = false;
};

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
  /// Contacts slower than this (world units / s) do not bounce; 0 keeps Box2D's 1 m/s. Of two
  /// touching colliders the smaller value holds (an unset one counts as 1 m/s).
  float bounceThreshold = 0.0f;
};

/// Contact details handed to both parties of a collision, after the step that made it.
struct Collision2D {
  Collider2D* collider = nullptr;      // the other party's collider
  Collider2D* otherCollider = nullptr; // the receiver's own collider
  GameObject* gameObject = nullptr;    // the other party's object
  Rigidbody2D* rigidbody = nullptr;    // the other party's body, if it has one
  Vec2 point;                          // a contact point, world units
  Vec2 normal;                         // from the receiver toward the other party
  Vec2 relativeVelocity;
};

class Rigidbody2D : public Component {
public:
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1.0f; // kg
  float gravityScale = 1.0f;
  float linearDrag = 0.0f; // 1/s
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  bool continuous = true; // swept collision against fast bodies too

  Vec2 velocity() const; // world units per second
  void SetVelocity(Vec2 v);
  float angularVelocity() const; // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  /// Force: applied during the next physics step only. Impulse: an instant change of momentum.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  bool IsSleeping() const;
  void WakeUp();
  Vec2 position() const; // world units, where the body is now

  void Awake() override;
  void OnDestroy() override;

private:
  friend class Physics2D;
  friend class Collider2D;
  PhysicsHandle body_ = 0;
  unsigned syncedVersion_ = ~0u;
  bool wasSimulated_ = false;
  Vec2 pendingVelocity_; // set before the body exists
  bool hasPendingVelocity_ = false;
  // Where the body was before the last step, for drawing between steps.
  Vec2 prevPos_;
  float prevAngle_ = 0;
  bool hasPrev_ = false;
};

class Collider2D : public Component {
public:
  bool isTrigger = false;
  PhysicsMaterial2D material;
  Vec2 offset;

  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }

  void Awake() override;
  void OnDestroy() override;

protected:
  friend class Physics2D;
  friend class Rigidbody2D;
  /// Adds this collider's shapes to the body, in body space (metres), at the given scale.
  virtual void BuildFixtures(PhysicsHandle body, Vec2 scale) = 0;
  /// Takes this collider's shapes out of the world (with its own static body, if it has one).
  void DropFixtures();

  std::vector<PhysicsHandle> fixtures_;
  PhysicsHandle ownBody_ = 0; // a static body of its own when there is no Rigidbody2D
  Rigidbody2D* rigidbody_ = nullptr;
  Vec2 builtScale_{};
  Vec2 syncedPos_{};
  float syncedRot_ = 0;
  bool built_ = false;
};

class CircleCollider2D : public Collider2D {
public:
  float radius = 0.5f;

protected:
  void BuildFixtures(PhysicsHandle body, Vec2 scale) override;
};

class BoxCollider2D : public Collider2D {
public:
  Vec2 size{1, 1};

protected:
  void BuildFixtures(PhysicsHandle body, Vec2 scale) override;
};

/// An open chain of segments (floors, walls).
class EdgeCollider2D : public Collider2D {
public:
  std::vector<Vec2> points;

protected:
  void BuildFixtures(PhysicsHandle body, Vec2 scale) override;
};

class Physics2D {
public:
  // Chosen so that gravity gains less in one step (8 units/s² · 4 · 0.02 s = 0.64 m/s) than the
  // 1 m/s below which contacts stop bouncing: a ball can then come to rest and sleep.
  static constexpr float MetresPerUnit = 4.0f;
  static constexpr int MaxStepsPerFrame = 5;

  static void SetGravity(Vec2 worldUnitsPerSecond2);
  static Vec2 Gravity();
  /// Bodies on these two layers pass through each other.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  /// Accumulates scaled time and runs the fixed steps that are due, dispatching each step's
  /// contacts after it. Returns the number of steps run.
  static int Simulate(float scaledDeltaTime);
  /// One fixed step and its contacts (tests and benchmarks).
  static void Step(float dt);
  static void Reset();

  /// The desktop back end's Box2D world (benchmarks copy its bodies); not in the browser.
  static b2World* World();
  static int BodyCount();
  /// Every body of the world, in the back end's own order.
  static std::vector<PhysicsBodyState> Bodies();

  /// For drawing only: moves moving bodies' objects to where they are between the last two
  /// steps (frames come at 60 Hz, steps at 50 Hz), so motion looks smooth. Game code never sees
  /// it: End puts every object back.
  static void BeginInterpolatedView();
  static void EndInterpolatedView();

private:
  friend class Rigidbody2D;
  friend class Collider2D;
  static void SyncBeforeStep();
  static void SyncAfterStep();
  static void DispatchContacts();
};

} // namespace engine
