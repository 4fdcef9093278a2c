// The list of calls the physics components make into a rigid-body engine. Everything here is
// in metres, metres per second and radians (the components do the scaling), and bodies and
// fixtures are handles, so a back end can live on the far side of a language boundary: the
// desktop's calls Box2D directly, the browser's calls Box2D's WebAssembly build through
// JavaScript, passing only numbers.
//
// Both must give the same results for the same calls, so every computation stays on the
// components' side in float; a back end only forwards values.
#pragma once

#include "engine/physics.h"
#include "engine/vec.h"

#include <vector>

namespace engine::physics_backend {

struct FixtureSpec {
  const void* owner = nullptr; // the collider, handed back in contacts and to the filter
  bool sensor = false;
  float friction = 0.2f;
  float restitution = 0;
  float restitutionThreshold = 0; // m/s; 0 keeps the engine's own
  float density = 1;
};

struct MassData {
  float mass = 0;
  Vec2 center;
  float inertia = 0;
};

/// A contact that began during a step, as the engine reported it.
struct BeginContact {
  const void* ownerA = nullptr;
  const void* ownerB = nullptr;
  bool sensor = false;
  Vec2 point;  // the first manifold point; only for solid contacts
  Vec2 normal; // from A toward B; only for solid contacts
  Vec2 velocityA, velocityB;
};

/// Implemented by the components: whether two colliders' layers let them touch. The back end
/// asks it for every new pair and, when it says yes, applies the engine's own filter too.
bool ShouldCollide(const void* ownerA, const void* ownerB);

// World. ResetWorld makes it (the components call it before anything else) and, later, a
// fresh one.
void ResetWorld(Vec2 gravity);
void SetGravity(Vec2 gravity);
/// One step (8 velocity and 3 position iterations); appends the contacts that began in it.
void Step(float dt, std::vector<BeginContact>& began);
int BodyCount();
std::vector<PhysicsBodyState> Bodies();

// Bodies.
PhysicsHandle CreateBody(BodyType type, Vec2 position, float angle);
void DestroyBody(PhysicsHandle body);
BodyType GetType(PhysicsHandle body);
void SetType(PhysicsHandle body, BodyType type);
void SetBullet(PhysicsHandle body, bool bullet);
void SetDamping(PhysicsHandle body, float linear, float angular);
void SetGravityScale(PhysicsHandle body, float scale);
void SetFixedRotation(PhysicsHandle body, bool fixed);
Vec2 Position(PhysicsHandle body);
float Angle(PhysicsHandle body);
void SetTransform(PhysicsHandle body, Vec2 position, float angle);
Vec2 Velocity(PhysicsHandle body);
void SetVelocity(PhysicsHandle body, Vec2 velocity);
float AngularVelocity(PhysicsHandle body);
void SetAngularVelocity(PhysicsHandle body, float radiansPerSecond);
/// Both wake the body.
void ApplyForce(PhysicsHandle body, Vec2 force);
void ApplyImpulse(PhysicsHandle body, Vec2 impulse);
bool IsAwake(PhysicsHandle body);
void SetAwake(PhysicsHandle body, bool awake);
bool IsEnabled(PhysicsHandle body);
void SetEnabled(PhysicsHandle body, bool enabled);
/// Recomputes the mass from the fixtures' density and returns it.
MassData ResetMass(PhysicsHandle body);
void SetMass(PhysicsHandle body, const MassData& mass);

// Fixtures, in body space.
PhysicsHandle AddCircle(PhysicsHandle body, const FixtureSpec& spec, Vec2 center, float radius);
PhysicsHandle AddBox(PhysicsHandle body, const FixtureSpec& spec, float halfWidth, float halfHeight,
                     Vec2 center);
PhysicsHandle AddEdge(PhysicsHandle body, const FixtureSpec& spec, Vec2 a, Vec2 b);
void DestroyFixture(PhysicsHandle body, PhysicsHandle fixture);

} // namespace engine::physics_backend
