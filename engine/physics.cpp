#include "engine/physics.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/time.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr float S = Physics2D::MetresPerUnit;
constexpr float RadToDeg = 180.0f / 3.14159265358979f;
constexpr float DegToRad = 3.14159265358979f / 180.0f;

b2Vec2 ToB2(Vec2 v) { return {v.x * S, v.y * S}; }
Vec2 FromB2(b2Vec2 v) { return {v.x / S, v.y / S}; }

struct PendingContact {
  Collider2D* a;
  Collider2D* b;
  std::weak_ptr<const void> aliveA, aliveB;
  bool sensor;
  Vec2 point, normal; // normal from a toward b
  Vec2 velA, velB;
};

class Filter : public b2ContactFilter {
public:
  uint32_t ignore[32] = {}; // bit j of ignore[i]: layers i and j pass through each other
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    if (ca && cb) {
      const int la = ca->gameObject()->layer & 31, lb = cb->gameObject()->layer & 31;
      if (ignore[la] & (1u << lb)) return false;
    }
    return b2ContactFilter::ShouldCollide(fa, fb);
  }
};

class Listener : public b2ContactListener {
public:
  std::vector<PendingContact>* out = nullptr;
  void BeginContact(b2Contact* contact) override {
    auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
    if (!a || !b) return;
    PendingContact p{a,
                     b,
                     a->WeakSelf(),
                     b->WeakSelf(),
                     contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(),
                     {},
                     {},
                     {},
                     {}};
    if (!p.sensor) {
      b2WorldManifold m;
      contact->GetWorldManifold(&m);
      p.point = FromB2(m.points[0]);
      p.normal = {m.normal.x, m.normal.y};
    }
    p.velA = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
    p.velB = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
    out->push_back(std::move(p));
  }
};

struct PhysicsState {
  std::unique_ptr<b2World> world;
  Filter filter;
  Listener listener;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<PendingContact> contacts;
  float accumulator = 0;
  Vec2 gravity{0, -9.81f};
};

PhysicsState& P() {
  static PhysicsState p;
  if (!p.world) {
    p.world = std::make_unique<b2World>(ToB2(p.gravity));
    p.world->SetContactFilter(&p.filter);
    p.listener.out = &p.contacts;
    p.world->SetContactListener(&p.listener);
  }
  return p;
}

bool Simulated(const Component* c) {
  return c->enabled() && !c->IsDestroyed() && c->gameObject()->activeInHierarchy();
}

b2BodyType ToB2Type(BodyType t) {
  switch (t) {
  case BodyType::Dynamic:
    return b2_dynamicBody;
  case BodyType::Kinematic:
    return b2_kinematicBody;
  case BodyType::Static:
    return b2_staticBody;
  }
  return b2_staticBody;
}

b2Body* MakeBody(b2BodyType type, const Transform& t) {
  b2BodyDef def;
  def.type = type;
  const Vec3 p = t.position();
  def.position = ToB2(p.xy());
  def.angle = t.rotation() * DegToRad;
  return P().world->CreateBody(&def);
}

void ApplyMass(Rigidbody2D* rb, b2Body* body, float mass) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  const float ratio = md.mass > 0 ? mass / md.mass : 1.0f;
  md.mass = std::max(mass, 1e-4f);
  md.I *= ratio;
  if (md.I <= 0) md.I = md.mass * 0.01f;
  body->SetMassData(&md);
  (void)rb;
}

// A body type set by game code reaches Box2D here; a body made dynamic again gets back the
// mass it was given (Box2D would take one from the shapes' density).
void SyncType(Rigidbody2D* rb, b2Body* body, BodyType type, float mass, bool bullet) {
  if (body->GetType() == ToB2Type(type)) return;
  body->SetType(ToB2Type(type));
  body->SetBullet(bullet && type == BodyType::Dynamic);
  ApplyMass(rb, body, mass);
}

b2FixtureDef FixtureDef(const Collider2D& c, const b2Shape* shape) {
  b2FixtureDef def;
  def.shape = shape;
  def.isSensor = c.isTrigger;
  def.friction = c.material.friction;
  def.restitution = c.material.bounciness;
  if (c.material.bounceThreshold > 0) def.restitutionThreshold = c.material.bounceThreshold * S;
  def.density = 1.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  return def;
}

} // namespace

// ---------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::Awake() { P().bodies.push_back(this); }

void Rigidbody2D::OnDestroy() {
  auto& p = P();
  std::erase(p.bodies, this);
  if (body_) {
    for (Collider2D* c : p.colliders)
      if (c->rigidbody_ == this) {
        c->fixtures_.clear();
        c->built_ = false;
        c->rigidbody_ = nullptr;
      }
    p.world->DestroyBody(body_);
    body_ = nullptr;
  }
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return hasPendingVelocity_ ? pendingVelocity_ : Vec2{};
  return FromB2(body_->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!body_) {
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
    return;
  }
  body_->SetLinearVelocity(ToB2(v));
  if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * RadToDeg : 0;
}

void Rigidbody2D::SetAngularVelocity(float d) {
  if (body_) body_->SetAngularVelocity(d * DegToRad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!body_) {
    Debug::LogWarning("AddForce on " + gameObject()->name + " before its body exists; ignored");
    return;
  }
  // A body just made dynamic takes the force in the same frame (Box2D ignores forces on others).
  SyncType(this, body_, bodyType, mass, continuous);
  // A force in kg·unit/s² is S times as many newtons, so the acceleration in m/s² scales alike.
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(ToB2(force), true);
  else
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
}

bool Rigidbody2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

Vec2 Rigidbody2D::position() const {
  return body_ ? FromB2(body_->GetPosition()) : transform().position().xy();
}

// ---------------------------------------------------------------- Colliders

void Collider2D::Awake() { P().colliders.push_back(this); }

void Collider2D::OnDestroy() {
  auto& p = P();
  std::erase(p.colliders, this);
  if (ownBody_) {
    p.world->DestroyBody(ownBody_);
    ownBody_ = nullptr;
  } else if (rigidbody_ && rigidbody_->body_) {
    for (b2Fixture* f : fixtures_)
      rigidbody_->body_->DestroyFixture(f);
  }
  fixtures_.clear();
}

void CircleCollider2D::BuildFixtures(b2Body* body, Vec2 scale) {
  b2CircleShape shape;
  shape.m_radius = radius * std::max(std::abs(scale.x), std::abs(scale.y)) * S;
  shape.m_p = {offset.x * scale.x * S, offset.y * scale.y * S};
  const b2FixtureDef def = FixtureDef(*this, &shape);
  fixtures_.push_back(body->CreateFixture(&def));
}

void BoxCollider2D::BuildFixtures(b2Body* body, Vec2 scale) {
  b2PolygonShape shape;
  const float hx = std::max(0.001f, std::abs(size.x * scale.x) * 0.5f * S);
  const float hy = std::max(0.001f, std::abs(size.y * scale.y) * 0.5f * S);
  shape.SetAsBox(hx, hy, {offset.x * scale.x * S, offset.y * scale.y * S}, 0);
  const b2FixtureDef def = FixtureDef(*this, &shape);
  fixtures_.push_back(body->CreateFixture(&def));
}

void EdgeCollider2D::BuildFixtures(b2Body* body, Vec2 scale) {
  for (size_t i = 1; i < points.size(); ++i) {
    b2EdgeShape shape;
    const Vec2 a = points[i - 1] + offset, b = points[i] + offset;
    shape.SetTwoSided({a.x * scale.x * S, a.y * scale.y * S},
                      {b.x * scale.x * S, b.y * scale.y * S});
    const b2FixtureDef def = FixtureDef(*this, &shape);
    fixtures_.push_back(body->CreateFixture(&def));
  }
}

// ---------------------------------------------------------------- World

void Physics2D::SyncBeforeStep() {
  auto& p = P();
  for (Rigidbody2D* rb : p.bodies) {
    const bool sim = Simulated(rb);
    if (!rb->body_) {
      rb->body_ = MakeBody(ToB2Type(rb->bodyType), rb->transform());
      rb->body_->SetBullet(rb->continuous && rb->bodyType == BodyType::Dynamic);
      rb->body_->SetLinearDamping(rb->linearDrag);
      rb->body_->SetAngularDamping(rb->angularDrag);
      rb->body_->SetGravityScale(rb->gravityScale);
      rb->body_->SetFixedRotation(rb->freezeRotation);
      if (rb->hasPendingVelocity_) rb->body_->SetLinearVelocity(ToB2(rb->pendingVelocity_));
      rb->hasPendingVelocity_ = false;
      rb->syncedVersion_ = rb->transform().version();
    }
    b2Body* body = rb->body_;
    SyncType(rb, body, rb->bodyType, rb->mass, rb->continuous);
    body->SetGravityScale(rb->gravityScale);
    if (body->IsEnabled() != sim) body->SetEnabled(sim);
    // Kinematic bodies follow their object (and its parents) every step; others only when
    // something outside physics moved them.
    if (rb->bodyType == BodyType::Kinematic || rb->transform().version() != rb->syncedVersion_ ||
        (sim && !rb->wasSimulated_)) {
      body->SetTransform(ToB2(rb->transform().position().xy()),
                         rb->transform().rotation() * DegToRad);
      rb->syncedVersion_ = rb->transform().version();
    }
    rb->wasSimulated_ = sim;
  }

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
    if (c->built_ && (ownerChanged || !(scale == c->builtScale_) || !wantFixtures)) {
      if (c->ownBody_) {
        p.world->DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
      } else if (c->rigidbody_ && c->rigidbody_->body_) {
        for (b2Fixture* f : c->fixtures_)
          c->rigidbody_->body_->DestroyFixture(f);
      }
      c->fixtures_.clear();
      c->built_ = false;
    }
    if (!c->built_ && wantFixtures) {
      c->rigidbody_ = rb;
      b2Body* body = rb ? rb->body_ : nullptr;
      if (!body) {
        c->ownBody_ = MakeBody(b2_staticBody, c->transform());
        body = c->ownBody_;
        c->syncedPos_ = c->transform().position().xy();
        c->syncedRot_ = c->transform().rotation();
      }
      c->BuildFixtures(body, scale);
      c->builtScale_ = scale;
      c->built_ = true;
      if (rb) ApplyMass(rb, body, rb->mass);
    }
    // A static collider of its own follows its object when the object (or a parent) moves.
    if (c->built_ && c->ownBody_) {
      const Vec2 pos = c->transform().position().xy();
      const float rot = c->transform().rotation();
      if (!(pos == c->syncedPos_) || rot != c->syncedRot_) {
        c->ownBody_->SetTransform(ToB2(pos), rot * DegToRad);
        c->syncedPos_ = pos;
        c->syncedRot_ = rot;
      }
    }
  }
}

void Physics2D::SyncAfterStep() {
  for (Rigidbody2D* rb : P().bodies) {
    if (!rb->body_ || !rb->body_->IsEnabled() || rb->bodyType != BodyType::Dynamic) continue;
    rb->transform().SetFromPhysics(FromB2(rb->body_->GetPosition()),
                                   rb->body_->GetAngle() * RadToDeg);
  }
}

void Physics2D::DispatchContacts() {
  auto& p = P();
  std::vector<PendingContact> batch;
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
        col.normal = side == 0 ? pc.normal : pc.normal * -1.0f;
        col.relativeVelocity = side == 0 ? pc.velB - pc.velA : pc.velA - pc.velB;
      }
      const auto& comps = receiver->components();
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
  for (Rigidbody2D* rb : p.bodies)
    if (rb->body_) {
      rb->prevPos_ = FromB2(rb->body_->GetPosition());
      rb->prevAngle_ = rb->body_->GetAngle();
      rb->hasPrev_ = true;
    }
  p.world->Step(dt, 8, 3);
  SyncAfterStep();
  DispatchContacts();
}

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
  if (steps == MaxStepsPerFrame) p.accumulator = std::min(p.accumulator, Time::fixedDeltaTime);
  return steps;
}

void Physics2D::SetGravity(Vec2 g) {
  P().gravity = g;
  P().world->SetGravity(ToB2(g));
}

Vec2 Physics2D::Gravity() { return P().gravity; }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  auto& f = P().filter;
  a &= 31;
  b &= 31;
  if (ignore) {
    f.ignore[a] |= 1u << b;
    f.ignore[b] |= 1u << a;
  } else {
    f.ignore[a] &= ~(1u << b);
    f.ignore[b] &= ~(1u << a);
  }
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  return P().filter.ignore[a & 31] & (1u << (b & 31));
}

void Physics2D::Reset() {
  auto& p = P();
  for (Rigidbody2D* rb : p.bodies)
    rb->body_ = nullptr;
  for (Collider2D* c : p.colliders) {
    c->ownBody_ = nullptr;
    c->fixtures_.clear();
    c->built_ = false;
  }
  p.bodies.clear();
  p.colliders.clear();
  p.contacts.clear();
  p.accumulator = 0;
  p.world = std::make_unique<b2World>(ToB2(p.gravity));
  p.world->SetContactFilter(&p.filter);
  p.world->SetContactListener(&p.listener);
  for (auto& mask : p.filter.ignore)
    mask = 0;
}

namespace {
// Bodies shown between steps, with where they really are, to put them back after drawing.
struct Shown {
  Rigidbody2D* rb;
  Vec2 pos;
  float degrees;
};
std::vector<Shown> shown;

bool Interpolates(const Rigidbody2D* rb, const b2Body* body, unsigned version, unsigned synced,
                  bool hasPrev) {
  return body && hasPrev && rb->bodyType == BodyType::Dynamic && body->IsEnabled() &&
         body->IsAwake() &&
         version == synced; // moved by game code since the step: show it where it was put
}
} // namespace

void Physics2D::BeginInterpolatedView() {
  auto& p = P();
  const float alpha = std::clamp(p.accumulator / Time::fixedDeltaTime, 0.0f, 1.0f);
  shown.clear();
  for (Rigidbody2D* rb : p.bodies) {
    if (!Interpolates(rb, rb->body_, rb->transform().version(), rb->syncedVersion_, rb->hasPrev_))
      continue;
    const Vec2 cur = FromB2(rb->body_->GetPosition());
    const float curAngle = rb->body_->GetAngle();
    shown.push_back({rb, cur, curAngle * RadToDeg});
    const Vec2 at = rb->prevPos_ + (cur - rb->prevPos_) * alpha;
    rb->transform().SetFromPhysics(at, (rb->prevAngle_ + (curAngle - rb->prevAngle_) * alpha) *
                                           RadToDeg);
  }
}

void Physics2D::EndInterpolatedView() {
  for (const Shown& s : shown)
    s.rb->transform().SetFromPhysics(s.pos, s.degrees);
  shown.clear();
}

b2World* Physics2D::World() { return P().world.get(); }
int Physics2D::BodyCount() { return P().world->GetBodyCount(); }

} // namespace engine
