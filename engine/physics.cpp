/*
 * Keeps game objects and a Box2D world in step at a fixed rate. Simulate turns frame time into
 * Step calls; each step pushes object changes into the backend, advances it, copies dynamic bodies
 * back to their transforms and then hands new contacts to the components. Rigidbodies and
 * colliders register in Awake but get their backend bodies and fixtures only at the next step, so
 * changes of motion made earlier are either kept for then or ignored. The registered lists, queued
 * contacts and leftover time live in one state reached through P(). Drawing between steps goes
 * through BeginInterpolatedView and EndInterpolatedView, which belong together as a pair.
 */
#include "engine/physics.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/physics_backend.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace B = physics_backend;

namespace {

constexpr float S = Physics2D::MetresPerUnit;
constexpr float RadToDeg = 180.0f / 3.14159265358979f;
constexpr float DegToRad = 3.14159265358979f / 180.0f;

// Lengths and velocities are scaled by S on the way into the backend and divided by it on the way
// out. Angles are converted separately, and directions such as contact normals are not scaled at
// all.
Vec2 ToB2(Vec2 v) { return {v.x * S, v.y * S}; }
Vec2 FromB2(Vec2 v) { return {v.x / S, v.y / S}; }

// A contact copied out of the backend to be delivered after the step. The raw pointers may be used
// only while aliveA and aliveB have not expired.
struct PendingContact {
  Collider2D* a;
  Collider2D* b;
  std::weak_ptr<const void> aliveA, aliveB;
  bool sensor;
  Vec2 point, normal; // normal from a toward b
  Vec2 velA, velB;
};

// Bit j of ignore[i]: layers i and j pass through each other.
uint32_t ignoredLayers[32] = {};

struct PhysicsState {
  bool worldMade = false;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<PendingContact> contacts;
  std::vector<B::BeginContact> began; // kept to reuse its storage step after step
  float accumulator = 0;
  Vec2 gravity{0, -9.81f};
};

// Creates the backend world on first use, so anything that touches the backend directly has to go
// through here first.
PhysicsState& P() {
  static PhysicsState p;
  if (!p.worldMade) {
    B::ResetWorld(ToB2(p.gravity));
    p.worldMade = true;
  }
  return p;
}

// IsDestroyed also covers a missing owner, so it has to be tested before gameObject() is followed.
bool Simulated(const Component* c) {
  return c->enabled() && !c->IsDestroyed() && c->gameObject()->activeInHierarchy();
}

PhysicsHandle MakeBody(BodyType type, const Transform& t) {
  return B::CreateBody(type, ToB2(t.physicsPosition()), t.rotation() * DegToRad);
}

void ApplyMass(PhysicsHandle body, float mass) {
  if (B::GetType(body) != BodyType::Dynamic) return;
  // ResetMass gives the mass and inertia that follow from the shapes; the inertia is then scaled
  // by the same ratio as the mass. If the shapes give 0.5 and the body should weigh 2, the ratio
  // is 4 and the inertia is multiplied by 4. A body without shapes has no inertia to scale and
  // gets a small one from its mass.
  B::MassData md = B::ResetMass(body);
  const float ratio = md.mass > 0 ? mass / md.mass : 1.0f;
  md.mass = std::max(mass, 1e-4f);
  md.inertia *= ratio;
  if (md.inertia <= 0) md.inertia = md.mass * 0.01f;
  B::SetMass(body, md);
}

// A body type set by game code reaches Box2D here; a body made dynamic again gets back the
// mass it was given (Box2D would take one from the shapes' density).
void SyncType(PhysicsHandle body, BodyType type, float mass, bool bullet) {
  if (B::GetType(body) == type) return;
  // The type has to change before ApplyMass, which does nothing unless the backend already sees
  // the body as dynamic.
  B::SetType(body, type);
  B::SetBullet(body, bullet && type == BodyType::Dynamic);
  ApplyMass(body, mass);
}

B::FixtureSpec Spec(const Collider2D& c) {
  B::FixtureSpec spec;
  // The collider itself is the owner tag: ShouldCollide and the contacts reported by a step get it
  // back as an untyped pointer and cast it to Collider2D.
  spec.owner = &c;
  spec.sensor = c.isTrigger;
  spec.friction = c.material.friction;
  spec.restitution = c.material.bounciness;
  // The threshold is a speed in world units, hence the scaling. Zero or less keeps the default of
  // the spec.
  if (c.material.bounceThreshold > 0) spec.restitutionThreshold = c.material.bounceThreshold * S;
  spec.density = 1.0f;
  return spec;
}

} // namespace

// Layers are masked to 0..31 to stay inside the table. Reading one row is enough because
// IgnoreLayerCollision writes both, and a fixture without an owner collides with everything.
bool physics_backend::ShouldCollide(const void* ownerA, const void* ownerB) {
  const auto* ca = static_cast<const Collider2D*>(ownerA);
  const auto* cb = static_cast<const Collider2D*>(ownerB);
  if (!ca || !cb) return true;
  const int la = ca->gameObject()->layer & 31, lb = cb->gameObject()->layer & 31;
  return !(ignoredLayers[la] & (1u << lb));
}

// ---------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::Awake() { P().bodies.push_back(this); }

void Rigidbody2D::OnDestroy() {
  auto& p = P();
  std::erase(p.bodies, this);
  if (body_) {
    // Destroying the body takes its fixtures with it, so the colliders must forget their handles
    // first, or DropFixtures would later use dead ones. With built_ cleared, a collider that is
    // still active is built again at the next step, on a static body of its own.
    for (Collider2D* c : p.colliders)
      if (c->rigidbody_ == this) {
        c->fixtures_.clear();
        c->built_ = false;
        c->rigidbody_ = nullptr;
      }
    B::DestroyBody(body_);
    body_ = 0;
  }
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return hasPendingVelocity_ ? pendingVelocity_ : Vec2{};
  return FromB2(B::Velocity(body_));
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!body_) {
    // Kept until SyncBeforeStep creates the body, and reported by velocity() in the meantime.
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
    return;
  }
  B::SetVelocity(body_, ToB2(v));
  // Only a non-zero velocity wakes the body, so stopping one that sleeps lets it go on sleeping.
  if (v.x != 0 || v.y != 0) B::SetAwake(body_, true);
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? B::AngularVelocity(body_) * RadToDeg : 0;
}

void Rigidbody2D::SetAngularVelocity(float d) {
  if (body_) B::SetAngularVelocity(body_, d * DegToRad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!body_) {
    Debug::LogWarning("AddForce on " + gameObject()->name + " before its body exists; ignored");
    return;
  }
  // A body just made dynamic takes the force in the same frame (Box2D ignores forces on others).
  SyncType(body_, bodyType, mass, continuous);
  // A force in kg·unit/s² is S times as many newtons, so the acceleration in m/s² scales alike.
  if (mode == ForceMode2D::Force)
    B::ApplyForce(body_, ToB2(force));
  else
    B::ApplyImpulse(body_, ToB2(force));
}

bool Rigidbody2D::IsSleeping() const { return body_ && !B::IsAwake(body_); }

void Rigidbody2D::WakeUp() {
  if (body_) B::SetAwake(body_, true);
}

Vec2 Rigidbody2D::position() const {
  return body_ ? FromB2(B::Position(body_)) : transform().position().xy();
}

// ---------------------------------------------------------------- Colliders

void Collider2D::Awake() { P().colliders.push_back(this); }

void Collider2D::OnDestroy() {
  std::erase(P().colliders, this);
  DropFixtures();
}

void Collider2D::DropFixtures() {
  // An own static body goes as a whole, fixtures included. On a shared rigidbody each fixture is
  // removed by itself, since other colliders may have theirs on the same body. After the
  // rigidbody's OnDestroy neither case applies and only the list is cleared.
  if (ownBody_) {
    B::DestroyBody(ownBody_);
    ownBody_ = 0;
  } else if (rigidbody_ && rigidbody_->body_) {
    for (PhysicsHandle f : fixtures_)
      B::DestroyFixture(rigidbody_->body_, f);
  }
  fixtures_.clear();
}

void CircleCollider2D::BuildFixtures(PhysicsHandle body, Vec2 scale) {
  // A circle cannot be stretched, so the larger axis decides: radius 0.5 under a scale of (2, 1)
  // becomes 1 unit before the conversion to metres. The absolute values keep a mirrored object's
  // radius positive.
  const float r = radius * std::max(std::abs(scale.x), std::abs(scale.y)) * S;
  fixtures_.push_back(
      B::AddCircle(body, Spec(*this), {offset.x * scale.x * S, offset.y * scale.y * S}, r));
}

void BoxCollider2D::BuildFixtures(PhysicsHandle body, Vec2 scale) {
  // The floor keeps a flat or zero-scaled box from reaching the backend with no extent.
  const float hx = std::max(0.001f, std::abs(size.x * scale.x) * 0.5f * S);
  const float hy = std::max(0.001f, std::abs(size.y * scale.y) * 0.5f * S);
  fixtures_.push_back(
      B::AddBox(body, Spec(*this), hx, hy, {offset.x * scale.x * S, offset.y * scale.y * S}));
}

void EdgeCollider2D::BuildFixtures(PhysicsHandle body, Vec2 scale) {
  // Each pair of neighbouring points becomes one edge fixture, so four points give three edges and
  // fewer than two points give none.
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec2 a = points[i - 1] + offset, b = points[i] + offset;
    fixtures_.push_back(B::AddEdge(body, Spec(*this), {a.x * scale.x * S, a.y * scale.y * S},
                                   {b.x * scale.x * S, b.y * scale.y * S}));
  }
}

// ---------------------------------------------------------------- World

void Physics2D::SyncBeforeStep() {
  auto& p = P();
  for (Rigidbody2D* rb : p.bodies) {
    const bool sim = Simulated(rb);
    // First step for this body: settings made since Awake are applied now. Drag, continuous and
    // freezeRotation are read here, while gravity scale and type are refreshed at every step.
    if (!rb->body_) {
      rb->body_ = MakeBody(rb->bodyType, rb->transform());
      B::SetBullet(rb->body_, rb->continuous && rb->bodyType == BodyType::Dynamic);
      B::SetDamping(rb->body_, rb->linearDrag, rb->angularDrag);
      B::SetGravityScale(rb->body_, rb->gravityScale);
      B::SetFixedRotation(rb->body_, rb->freezeRotation);
      if (rb->hasPendingVelocity_) B::SetVelocity(rb->body_, ToB2(rb->pendingVelocity_));
      rb->hasPendingVelocity_ = false;
      rb->syncedVersion_ = rb->transform().version();
    }
    const PhysicsHandle body = rb->body_;
    SyncType(body, rb->bodyType, rb->mass, rb->continuous);
    B::SetGravityScale(body, rb->gravityScale);
    if (B::IsEnabled(body) != sim) B::SetEnabled(body, sim);
    // Kinematic bodies follow their object (and its parents) every step; others only when
    // something outside physics moved them.
    if (rb->bodyType == BodyType::Kinematic || rb->transform().version() != rb->syncedVersion_ ||
        (sim && !rb->wasSimulated_)) {
      B::SetTransform(body, ToB2(rb->transform().physicsPosition()),
                      rb->transform().rotation() * DegToRad);
      rb->syncedVersion_ = rb->transform().version();
    }
    // Remembered so that a body coming back into simulation is placed at its object again, even if
    // the transform's version has not changed.
    rb->wasSimulated_ = sim;
  }

  // Runs after the loop over the bodies, so that a rigidbody registered in the same frame already
  // has a body to take the fixtures.
  for (Collider2D* c : p.colliders) {
    const bool sim = Simulated(c);
    // The body of the collider's object, found among the few bodies rather than by a type
    // search of the object's components (this runs for every collider at every step).
    Rigidbody2D* rb = nullptr;
    for (Rigidbody2D* b : p.bodies)
      if (b->gameObject() == c->gameObject() && !b->IsDestroyed()) {
        rb = b;
        break;
      }
    if (rb && !rb->body_) rb = nullptr; // its body comes with the next step
    const Vec2 scale = c->transform().lossyScale();
    const bool wantFixtures = sim;
    // Rebuild when the owner changed, the scale changed or the collider was switched.
    const bool ownerChanged = rb != c->rigidbody_ || (!rb && !c->ownBody_);
    // Fixtures must be dropped while rigidbody_ and ownBody_ still name the old owner; the build
    // below then records the new one.
    if (c->built_ && (ownerChanged || !(scale == c->builtScale_) || !wantFixtures)) {
      c->DropFixtures();
      c->built_ = false;
    }
    if (!c->built_ && wantFixtures) {
      c->rigidbody_ = rb;
      PhysicsHandle body = rb ? rb->body_ : 0;
      if (!body) {
        c->ownBody_ = MakeBody(BodyType::Static, c->transform());
        body = c->ownBody_;
        c->syncedPos_ = c->transform().physicsPosition();
        c->syncedRot_ = c->transform().rotation();
      }
      c->BuildFixtures(body, scale);
      c->builtScale_ = scale;
      c->built_ = true;
      // New shapes change the mass the backend works out, so the mass set on the rigidbody is
      // applied again after every build.
      if (rb) ApplyMass(body, rb->mass);
    }
    // A static collider of its own follows its object when the object (or a parent) moves.
    if (c->built_ && c->ownBody_) {
      const Vec2 pos = c->transform().physicsPosition();
      const float rot = c->transform().rotation();
      if (!(pos == c->syncedPos_) || rot != c->syncedRot_) {
        B::SetTransform(c->ownBody_, ToB2(pos), rot * DegToRad);
        c->syncedPos_ = pos;
        c->syncedRot_ = rot;
      }
    }
  }
}

void Physics2D::SyncAfterStep() {
  for (Rigidbody2D* rb : P().bodies) {
    // Only dynamic bodies are written back, as for the others the object leads and the body
    // follows. The version test in SyncBeforeStep counts on SetFromPhysics not looking like a move
    // made by game code.
    if (!rb->body_ || !B::IsEnabled(rb->body_) || rb->bodyType != BodyType::Dynamic) continue;
    rb->transform().SetFromPhysics(FromB2(B::Position(rb->body_)), B::Angle(rb->body_) * RadToDeg);
  }
}

void Physics2D::DispatchContacts() {
  auto& p = P();
  std::vector<PendingContact> batch;
  // The queue is swapped out first, so a callback that leads to new contacts or to Reset cannot
  // disturb the list being walked.
  batch.swap(p.contacts);
  for (PendingContact& pc : batch) {
    if (pc.aliveA.expired() || pc.aliveB.expired()) continue;
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? pc.a : pc.b;
      Collider2D* other = side == 0 ? pc.b : pc.a;
      if (self->IsDestroyed() || other->IsDestroyed()) break;
      GameObject* receiver = self->gameObject();
      if (!receiver->activeInHierarchy() || !other->gameObject()->activeInHierarchy()) continue;
      Collision2D col;
      if (!pc.sensor) {
        col.collider = other;
        col.otherCollider = self;
        col.gameObject = other->gameObject();
        col.rigidbody = other->gameObject()->GetComponent<Rigidbody2D>();
        col.point = pc.point;
        // Each side sees the contact from its own point of view: the normal points from the
        // receiver toward the other collider, and the velocity is the other's minus its own. If a
        // moves at (3, 0) and b rests, a is told (-3, 0) and b is told (3, 0).
        col.normal = side == 0 ? pc.normal : pc.normal * -1.0f;
        col.relativeVelocity = side == 0 ? pc.velB - pc.velA : pc.velA - pc.velB;
      }
      const auto& comps = receiver->components();
      // Walked by index with the size read again each time, because a callback may add components
      // and make the vector reallocate.
      for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (pc.sensor)
          Guarded("OnTriggerEnter2D", c, [&] { c->OnTriggerEnter2D(*other); });
        else
          Guarded("OnCollisionEnter2D", c, [&] { c->OnCollisionEnter2D(col); });
        if (!receiver->activeInHierarchy()) break;
      }
    }
  }
}

void Physics2D::Step(float dt) {
  auto& p = P();
  SyncBeforeStep();
  // The pose before the step is the start point for interpolation. It is taken after
  // SyncBeforeStep, so an object teleported by game code is not drawn sliding across the gap.
  for (Rigidbody2D* rb : p.bodies)
    if (rb->body_) {
      rb->prevPos_ = FromB2(B::Position(rb->body_));
      rb->prevAngle_ = B::Angle(rb->body_);
      rb->hasPrev_ = true;
    }
  p.began.clear();
  B::Step(dt, p.began);
  // Nothing of the game ran during the step, so every collider named is still alive here.
  for (const B::BeginContact& bc : p.began) {
    auto* a = static_cast<Collider2D*>(const_cast<void*>(bc.ownerA));
    auto* b = static_cast<Collider2D*>(const_cast<void*>(bc.ownerB));
    if (!a || !b) continue;
    p.contacts.push_back({a, b, a->WeakSelf(), b->WeakSelf(), bc.sensor, FromB2(bc.point),
                          bc.normal, FromB2(bc.velocityA), FromB2(bc.velocityB)});
  }
  // Transforms are updated before any callback runs, so handlers find objects where the step left
  // them.
  SyncAfterStep();
  DispatchContacts();
}

// Returns the number of fixed steps run. With a fixed step of 0.02, a frame of 0.05 runs two steps
// and leaves 0.01 for the next frame, provided the cap allows two.
int Physics2D::Simulate(float scaledDeltaTime) {
  auto& p = P();
  if (scaledDeltaTime <= 0) return 0;
  p.accumulator += scaledDeltaTime;
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
  while (p.accumulator + 1e-6f >= Time::fixedDeltaTime && steps < MaxStepsPerFrame) {
    Step(Time::fixedDeltaTime);
    p.accumulator -= Time::fixedDeltaTime;
    ++steps;
  }
  // After hitting the cap at most one step of backlog is kept; otherwise a long frame would make
  // the following ones run at the cap as well.
  if (steps == MaxStepsPerFrame) p.accumulator = std::min(p.accumulator, Time::fixedDeltaTime);
  return steps;
}

void Physics2D::SetGravity(Vec2 g) {
  // Stored in world units so that Reset can give the same gravity to the fresh world.
  P().gravity = g;
  B::SetGravity(ToB2(g));
}

Vec2 Physics2D::Gravity() { return P().gravity; }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  a &= 31;
  b &= 31;
  if (ignore) {
    // Both rows are set to keep the table symmetric: ignoring 3 and 5 sets bit 5 in row 3 and bit
    // 3 in row 5.
    ignoredLayers[a] |= 1u << b;
    ignoredLayers[b] |= 1u << a;
  } else {
    ignoredLayers[a] &= ~(1u << b);
    ignoredLayers[b] &= ~(1u << a);
  }
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  return ignoredLayers[a & 31] & (1u << (b & 31));
}

void Physics2D::Reset() {
  auto& p = P();
  // The handles are simply forgotten, since ResetWorld starts the backend afresh. Components still
  // alive are dropped from the lists too, and only Awake puts them in. Gravity survives, while the
  // ignored layers are cleared.
  for (Rigidbody2D* rb : p.bodies)
    rb->body_ = 0;
  for (Collider2D* c : p.colliders) {
    c->ownBody_ = 0;
    c->fixtures_.clear();
    c->built_ = false;
  }
  p.bodies.clear();
  p.colliders.clear();
  p.contacts.clear();
  p.accumulator = 0;
  B::ResetWorld(ToB2(p.gravity));
  for (auto& mask : ignoredLayers)
    mask = 0;
}

namespace {
// Bodies shown between steps, with where they really are, to put them back after drawing.
struct Shown {
  Rigidbody2D* rb;
  Vec2 pos;
  float degrees;
};
// Holds plain pointers, so no rigidbody may be destroyed between beginning and ending the view.
std::vector<Shown> shown;

bool Interpolates(const Rigidbody2D* rb, PhysicsHandle body, unsigned version, unsigned synced,
                  bool hasPrev) {
  return body && hasPrev && rb->bodyType == BodyType::Dynamic && B::IsEnabled(body) &&
         B::IsAwake(body) &&
         version == synced; // moved by game code since the step: show it where it was put
}
} // namespace

void Physics2D::BeginInterpolatedView() {
  auto& p = P();
  // The share of a step already waiting in the accumulator: 0.005 left of a 0.02 step gives 0.25,
  // a quarter of the way from the previous pose to the current one. The clamp matters because the
  // tolerance in Simulate can leave the accumulator slightly below zero.
  const float alpha = std::clamp(p.accumulator / Time::fixedDeltaTime, 0.0f, 1.0f);
  shown.clear();
  for (Rigidbody2D* rb : p.bodies) {
    if (!Interpolates(rb, rb->body_, rb->transform().version(), rb->syncedVersion_, rb->hasPrev_))
      continue;
    const Vec2 cur = FromB2(B::Position(rb->body_));
    const float curAngle = B::Angle(rb->body_);
    shown.push_back({rb, cur, curAngle * RadToDeg});
    const Vec2 at = rb->prevPos_ + (cur - rb->prevPos_) * alpha;
    rb->transform().SetFromPhysics(at, (rb->prevAngle_ + (curAngle - rb->prevAngle_) * alpha) *
                                           RadToDeg);
  }
}

void Physics2D::EndInterpolatedView() {
  // Puts the real poses back; it has to happen before game code or the next step reads the
  // transforms.
  for (const Shown& s : shown)
    s.rb->transform().SetFromPhysics(s.pos, s.degrees);
  shown.clear();
}

int Physics2D::BodyCount() {
  // Called only for its side effect of making the world exist.
  P();
  return B::BodyCount();
}

std::vector<PhysicsBodyState> Physics2D::Bodies() {
  P();
  return B::Bodies();
}

} // namespace engine
