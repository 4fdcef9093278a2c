// The physics back end of the desktop: Box2D linked into the program. Handles are the Box2D
// objects' own addresses.
#include "engine/physics_backend.h"

#include <box2d/box2d.h>
#include <memory>
#include <vector>

namespace engine::physics_backend {
namespace {

// These two only change the type, component by component. Any scaling between world units and
// metres has already happened in the components.
b2Vec2 V(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
// The handle is the address itself, so it holds only until DestroyBody or the next ResetWorld.
// Callers must pass a live, non-zero handle.
b2Body* Body(PhysicsHandle h) { return reinterpret_cast<b2Body*>(h); }
PhysicsHandle Handle(const void* p) { return reinterpret_cast<PhysicsHandle>(p); }

b2BodyType ToB2(BodyType t) {
  switch (t) {
  case BodyType::Dynamic:
    return b2_dynamicBody;
  case BodyType::Kinematic:
    return b2_kinematicBody;
  case BodyType::Static:
    return b2_staticBody;
  }
  // Reached only by a value outside the three enumerators.
  return b2_staticBody;
}

BodyType FromB2(b2BodyType t) {
  switch (t) {
  case b2_dynamicBody:
    return BodyType::Dynamic;
  case b2_kinematicBody:
    return BodyType::Kinematic;
  case b2_staticBody:
    break;
  }
  return BodyType::Static;
}

// Reads back the collider address that Add stored in the fixture. It is passed on as an opaque
// pointer and not dereferenced here.
const void* Owner(b2Fixture* f) { return reinterpret_cast<const void*>(f->GetUserData().pointer); }

// A custom filter replaces Box2D's default one, so the base class has to be called explicitly to
// keep the category, mask and group rules.
class Filter : public b2ContactFilter {
public:
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    // The qualified name is needed: a plain ShouldCollide would find this method itself.
    if (!physics_backend::ShouldCollide(Owner(fa), Owner(fb))) return false;
    return b2ContactFilter::ShouldCollide(fa, fb);
  }
};

// Only records contacts. Box2D locks the world during a step, so bodies and fixtures cannot be
// created or destroyed from inside this callback.
class Listener : public b2ContactListener {
public:
  std::vector<physics_backend::BeginContact>* out = nullptr;
  // The manifold and the velocities are read here, before the step solves the contact.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    physics_backend::BeginContact c;
    c.ownerA = Owner(fa);
    c.ownerB = Owner(fb);
    c.sensor = fa->IsSensor() || fb->IsSensor();
    // A sensor contact has no manifold points and GetWorldManifold would leave m unset, so point
    // and normal keep their defaults.
    if (!c.sensor) {
      b2WorldManifold m;
      contact->GetWorldManifold(&m);
      c.point = V(m.points[0]);
      c.normal = V(m.normal);
    }
    // These are the velocities of the bodies' centres of mass, without the share that spin adds at
    // the contact point.
    c.velocityA = V(fa->GetBody()->GetLinearVelocity());
    c.velocityB = V(fb->GetBody()->GetLinearVelocity());
    if (out) out->push_back(c);
  }
};

// The world keeps plain pointers to the filter and the listener, so both live beside it and are
// reused by each new world.
struct DesktopWorld {
  std::unique_ptr<b2World> world;
  Filter filter;
  Listener listener;
} state;

b2World& World() { return *state.world; }

// CreateFixture clones the shape, so the caller's local shape may go out of scope afterwards. A
// fixture with density also makes Box2D recompute the body's mass, which replaces values given to
// SetMass earlier.
PhysicsHandle Add(PhysicsHandle body, const FixtureSpec& spec, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = spec.sensor;
  def.friction = spec.friction;
  def.restitution = spec.restitution;
  if (spec.restitutionThreshold > 0) def.restitutionThreshold = spec.restitutionThreshold;
  def.density = spec.density;
  def.userData.pointer = reinterpret_cast<uintptr_t>(spec.owner);
  return Handle(Body(body)->CreateFixture(&def));
}

} // namespace

void ResetWorld(Vec2 gravity) {
  // The old world is deleted here with its bodies and fixtures, so handles taken from it must not
  // be used again.
  state.world = std::make_unique<b2World>(V(gravity));
  state.world->SetContactFilter(&state.filter);
  state.world->SetContactListener(&state.listener);
}

void SetGravity(Vec2 gravity) { World().SetGravity(V(gravity)); }

// Contacts are appended to the caller's vector, which is not emptied first. The listener holds its
// address only while the step runs.
void Step(float dt, std::vector<BeginContact>& began) {
  state.listener.out = &began;
  World().Step(dt, 8, 3);
  state.listener.out = nullptr;
}

int BodyCount() { return World().GetBodyCount(); }

std::vector<PhysicsBodyState> Bodies() {
  std::vector<PhysicsBodyState> out;
  // Box2D links each new body at the head of its list: bodies made in the order 1, 2, 3 come out
  // as 3, 2, 1.
  for (const b2Body* b = World().GetBodyList(); b; b = b->GetNext())
    out.push_back({V(b->GetPosition()), b->GetAngle(), V(b->GetLinearVelocity()),
                   b->GetAngularVelocity(), b->IsAwake(), b->IsEnabled()});
  return out;
}

PhysicsHandle CreateBody(BodyType type, Vec2 position, float angle) {
  b2BodyDef def;
  def.type = ToB2(type);
  def.position = V(position);
  def.angle = angle;
  return Handle(World().CreateBody(&def));
}

// The body's fixtures go with it, so their handles end here too.
void DestroyBody(PhysicsHandle body) { World().DestroyBody(Body(body)); }
BodyType GetType(PhysicsHandle body) { return FromB2(Body(body)->GetType()); }
// Box2D recomputes the mass on a change of type, so call SetMass after this.
void SetType(PhysicsHandle body, BodyType type) { Body(body)->SetType(ToB2(type)); }
void SetBullet(PhysicsHandle body, bool bullet) { Body(body)->SetBullet(bullet); }

void SetDamping(PhysicsHandle body, float linear, float angular) {
  Body(body)->SetLinearDamping(linear);
  Body(body)->SetAngularDamping(angular);
}

void SetGravityScale(PhysicsHandle body, float scale) { Body(body)->SetGravityScale(scale); }
// A change of this flag zeroes the angular velocity and recomputes the mass, so this too belongs
// before SetMass.
void SetFixedRotation(PhysicsHandle body, bool fixed) { Body(body)->SetFixedRotation(fixed); }
Vec2 Position(PhysicsHandle body) { return V(Body(body)->GetPosition()); }
float Angle(PhysicsHandle body) { return Body(body)->GetAngle(); }

// The body jumps: nothing between the old and the new place is tested, and its velocity is kept.
void SetTransform(PhysicsHandle body, Vec2 position, float angle) {
  Body(body)->SetTransform(V(position), angle);
}

Vec2 Velocity(PhysicsHandle body) { return V(Body(body)->GetLinearVelocity()); }
void SetVelocity(PhysicsHandle body, Vec2 v) { Body(body)->SetLinearVelocity(V(v)); }
float AngularVelocity(PhysicsHandle body) { return Body(body)->GetAngularVelocity(); }
void SetAngularVelocity(PhysicsHandle body, float w) { Body(body)->SetAngularVelocity(w); }
void ApplyForce(PhysicsHandle body, Vec2 f) { Body(body)->ApplyForceToCenter(V(f), true); }

// Velocity changes at once by impulse / mass: 2 N·s on 0.5 kg adds 4 m/s.
void ApplyImpulse(PhysicsHandle body, Vec2 impulse) {
  Body(body)->ApplyLinearImpulseToCenter(V(impulse), true);
}

bool IsAwake(PhysicsHandle body) { return Body(body)->IsAwake(); }
void SetAwake(PhysicsHandle body, bool awake) { Body(body)->SetAwake(awake); }
bool IsEnabled(PhysicsHandle body) { return Body(body)->IsEnabled(); }
void SetEnabled(PhysicsHandle body, bool enabled) { Body(body)->SetEnabled(enabled); }

// The inertia is about the body's origin, which is also what SetMass expects, so a result can be
// scaled and passed straight back.
MassData ResetMass(PhysicsHandle body) {
  Body(body)->ResetMassData();
  b2MassData md;
  Body(body)->GetMassData(&md);
  return {md.mass, V(md.center), md.I};
}

// Box2D ignores this for bodies that are not dynamic, and turns a mass of 0 or less into 1 kg.
void SetMass(PhysicsHandle body, const MassData& mass) {
  b2MassData md;
  md.mass = mass.mass;
  md.center = V(mass.center);
  md.I = mass.inertia;
  Body(body)->SetMassData(&md);
}

PhysicsHandle AddCircle(PhysicsHandle body, const FixtureSpec& spec, Vec2 center, float radius) {
  b2CircleShape shape;
  shape.m_radius = radius;
  shape.m_p = V(center);
  return Add(body, spec, shape);
}

PhysicsHandle AddBox(PhysicsHandle body, const FixtureSpec& spec, float halfWidth, float halfHeight,
                     Vec2 center) {
  b2PolygonShape shape;
  // SetAsBox takes half sizes: a box 2 m by 1 m arrives as 1 and 0.5.
  shape.SetAsBox(halfWidth, halfHeight, V(center), 0);
  return Add(body, spec, shape);
}

PhysicsHandle AddEdge(PhysicsHandle body, const FixtureSpec& spec, Vec2 a, Vec2 b) {
  b2EdgeShape shape;
  // A two-sided edge collides from both faces. It has no area, so it adds no mass whatever its
  // density.
  shape.SetTwoSided(V(a), V(b));
  return Add(body, spec, shape);
}

void DestroyFixture(PhysicsHandle body, PhysicsHandle fixture) {
  Body(body)->DestroyFixture(reinterpret_cast<b2Fixture*>(fixture));
}

} // namespace engine::physics_backend

namespace engine {

b2World* Physics2D::World() {
  Gravity(); // the world is made on first use
  // The back end keeps ownership, and the pointer ends with the next ResetWorld.
  return &physics_backend::World();
}

} // namespace engine
