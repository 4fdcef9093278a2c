// The physics back end of the browser: Box2D 2.4.1 compiled to WebAssembly (the npm package
// box2d-wasm), a module of its own that web/box2d/box2d_loader.js loads before main runs and
// leaves in Module.hhBox2D.
//
// The JavaScript side keeps the bodies and fixtures in tables by integer handle, so only
// numbers cross: floats go across as they are (a float is exactly a JavaScript number and
// back), and every computation stays in the C++ components, so the browser's Box2D gets the
// very same values as the desktop's. Vectors come back through small float buffers.
#include "engine/physics_backend.h"

#include <emscripten.h>

// The filter's question, asked from JavaScript for each new pair during a step.
extern "C" EMSCRIPTEN_KEEPALIVE int hh_physics_should_collide(const void* a, const void* b) {
  // Runs inside hh_b2_step, so it is C++ called from JavaScript called from C++. The arguments are
  // the owners kept in the fixture records, or 0 where a fixture has no record. KEEPALIVE stops
  // the linker from dropping a function that no C++ code calls.
  return engine::physics_backend::ShouldCollide(a, b) ? 1 : 0;
}

// clang-format off

// The tables, the scratch objects and the two callbacks, made once; each reset makes a
// fresh world. Handles are indexes into the tables (0 is none).
EM_JS(void, hh_b2_reset_world, (float gx, float gy), {
  var B = Module["hhBox2D"];
  if (!B) throw new Error("Box2D is not loaded: the page misses box2d_loader.js");
  var P = Module["hhPhysics"];
  if (!P) {
    // Each EM_JS body is a separate JavaScript function, so what they share hangs on Module. The
    // null in slot 0 of both tables makes 1 the first real handle. byPointer leads from a Box2D
    // fixture address to its record, because the callbacks receive addresses and not handles. v1,
    // v2, mass and manifold are reused by the calls below to avoid allocating in Box2D's heap each
    // time.
    P = Module["hhPhysics"] = {
      B : B,
      world : null,
      bodies : [null],
      fixtures : [null],
      byPointer : new Map(),
      began : [],
      v1 : new B.b2Vec2(0, 0),
      v2 : new B.b2Vec2(0, 0),
      mass : new B.b2MassData(),
      manifold : new B.b2WorldManifold()
    };
    P.filter = new B.JSContactFilter();
    /* The layers decide; the engine's own filter would then say yes, since no fixture here
       changes its category, mask or group. */
    P.filter.ShouldCollide = function(fa, fb) {
      // Here fa and fb are already plain addresses, so they serve as map keys directly. A fixture
      // enters the map only after CreateFixture returns, which is early enough because Box2D looks
      // for new pairs during a step.
      var a = P.byPointer.get(fa), b = P.byPointer.get(fb);
      // An owner is an address in the C++ program's memory, which is separate from Box2D's.
      // JavaScript only carries the number from one to the other.
      return _hh_physics_should_collide(a ? a.owner : 0, b ? b.owner : 0) != 0;
    };
    P.listener = new B.JSContactListener();
    /* Read here, as on the desktop: the manifold and the velocities before the solver runs. */
    P.listener.BeginContact = function(contactPointer) {
      // wrapPointer puts a JavaScript object around the existing contact. Nothing is copied, and
      // the contact still belongs to Box2D.
      var c = B.wrapPointer(contactPointer, B.b2Contact);
      var fa = c.GetFixtureA(), fb = c.GetFixtureB();
      var a = P.byPointer.get(B.getPointer(fa)), b = P.byPointer.get(B.getPointer(fb));
      // A contact with an unrecorded fixture is dropped, whereas the filter above passes owner 0
      // for one.
      if (!a || !b) return;
      // Taken from the records, where the flag was stored when the fixture was added, which saves
      // two calls into Box2D.
      var sensor = a.sensor || b.sensor;
      var px = 0, py = 0, nx = 0, ny = 0;
      // A sensor contact sends zeros for point and normal. The manifold object is shared, so
      // reading it here for a sensor would return what an earlier contact left in it.
      if (!sensor) {
        c.GetWorldManifold(P.manifold);
        // p and n are views into the shared manifold, so their numbers are copied out at once,
        // before the next contact overwrites them.
        var p = P.manifold.get_points(0), n = P.manifold.get_normal();
        px = p.get_x(); py = p.get_y(); nx = n.get_x(); ny = n.get_y();
      }
      var va = fa.GetBody().GetLinearVelocity(), vb = fb.GetBody().GetLinearVelocity();
      // Eleven numbers a contact: 0 and 1 are the owners, 2 the sensor flag, 3 to 10 the point,
      // normal and both velocities. hh_b2_step divides by this count, and hh_b2_take_began and the
      // C++ Step rely on this order, so all of them change together.
      P.began.push(a.owner, b.owner, sensor ? 1 : 0, px, py, nx, ny, va.get_x(), va.get_y(),
                   vb.get_x(), vb.get_y());
    };
    // The binding calls every callback of a JavaScript listener and throws if one is missing, so
    // the unused ones still need empty bodies.
    P.listener.EndContact = function() {};
    P.listener.PreSolve = function() {};
    P.listener.PostSolve = function() {};
    // A slot is not reused before the next reset. A handle to something destroyed therefore finds
    // null instead of a newer object, and the tables grow with each body or fixture made.
    P.add = function(table, value) {
      table.push(value);
      return table.length - 1;
    };
  }
  if (P.world) B.destroy(P.world);
  P.bodies = [null];
  P.fixtures = [null];
  P.byPointer.clear();
  P.began = [];
  P.v1.Set(gx, gy);
  P.world = new B.b2World(P.v1);
  P.world.SetContactFilter(P.filter);
  P.world.SetContactListener(P.listener);
});

EM_JS(void, hh_b2_set_gravity, (float x, float y), {
  var P = Module["hhPhysics"];
  P.v1.Set(x, y);
  P.world.SetGravity(P.v1);
});

// Empties the list, lets the listener fill it during the step and returns the number of contacts:
// 22 numbers give 2. The contacts are fetched by a second call so that C++ can size its buffers in
// between.
EM_JS(int, hh_b2_step, (float dt), {
  var P = Module["hhPhysics"];
  P.began.length = 0;
  P.world.Step(dt, 8, 3);
  return P.began.length / 11;
});

// Each begun contact: two owners and the sensor flag as integers, eight floats.
EM_JS(void, hh_b2_take_began, (int* ints, float* floats), {
  var P = Module["hhPhysics"];
  var g = P.began, i = ints >> 2, f = floats >> 2;
  for (var k = 0; k < g.length; k += 11) {
    // The >> 2 turned byte addresses into indexes of 32-bit elements: address 1024 is element 256.
    // An owner address of 2^31 or more is stored as a negative int, which the cast through
    // unsigned in Step undoes.
    HEAP32[i++] = g[k];
    HEAP32[i++] = g[k + 1];
    HEAP32[i++] = g[k + 2];
    for (var j = 3; j < 11; ++j)
      HEAPF32[f++] = g[k + j];
  }
  P.began.length = 0;
});

EM_JS(int, hh_b2_body_count, (), { return Module["hhPhysics"].world.GetBodyCount(); });

// Seven floats a body, in the world's own list order.
EM_JS(void, hh_b2_bodies, (float* out), {
  var P = Module["hhPhysics"], B = P.B;
  var f = out >> 2;
  for (var b = P.world.GetBodyList(); B.getPointer(b) != 0; b = b.GetNext()) {
    // The list ends in a wrapper around address 0, not in a JavaScript null, hence the pointer
    // test in the loop.
    var p = b.GetPosition(), v = b.GetLinearVelocity();
    HEAPF32[f++] = p.get_x();
    HEAPF32[f++] = p.get_y();
    HEAPF32[f++] = b.GetAngle();
    HEAPF32[f++] = v.get_x();
    HEAPF32[f++] = v.get_y();
    HEAPF32[f++] = b.GetAngularVelocity();
    // Two flags in one float: 3 is awake and enabled, 2 is asleep and enabled. Bodies takes them
    // apart again.
    HEAPF32[f++] = (b.IsAwake() ? 1 : 0) + (b.IsEnabled() ? 2 : 0);
  }
});

// The type codes are those of TypeCode: 0 dynamic, 1 kinematic, anything else static. The
// definition lives in Box2D's heap, which JavaScript does not collect, so it is destroyed by hand
// once CreateBody has read it. The record's fixture list lets hh_b2_destroy_body clear up later.
EM_JS(int, hh_b2_create_body, (int type, float x, float y, float angle), {
  var P = Module["hhPhysics"], B = P.B;
  var def = new B.b2BodyDef();
  def.set_type(type == 0 ? B.b2_dynamicBody : type == 1 ? B.b2_kinematicBody : B.b2_staticBody);
  P.v1.Set(x, y);
  def.set_position(P.v1);
  def.set_angle(angle);
  var body = P.world.CreateBody(def);
  B.destroy(def);
  return P.add(P.bodies, {body : body, fixtures : []});
});

// The map entries have to go along with the fixtures: Box2D may give a freed address to a later
// fixture, and a leftover entry would then name the wrong owner.
EM_JS(void, hh_b2_destroy_body, (int h), {
  var P = Module["hhPhysics"], B = P.B;
  var r = P.bodies[h];
  /* Box2D takes the body's fixtures with it. */
  for (var i = 0; i < r.fixtures.length; ++i) {
    var f = P.fixtures[r.fixtures[i]];
    if (f) P.byPointer.delete(B.getPointer(f.fixture));
    P.fixtures[r.fixtures[i]] = null;
  }
  P.world.DestroyBody(r.body);
  P.bodies[h] = null;
});

// Compares with the module's own constants, so the codes used on the C++ side need not match
// Box2D's numbering.
EM_JS(int, hh_b2_get_type, (int h), {
  var P = Module["hhPhysics"], B = P.B;
  var t = P.bodies[h].body.GetType();
  return t == B.b2_dynamicBody ? 0 : t == B.b2_kinematicBody ? 1 : 2;
});

EM_JS(void, hh_b2_set_type, (int h, int type), {
  var P = Module["hhPhysics"], B = P.B;
  P.bodies[h].body.SetType(type == 0   ? B.b2_dynamicBody
                           : type == 1 ? B.b2_kinematicBody
                                       : B.b2_staticBody);
});

// Flags cross as 0 or 1, and the comparison makes a real boolean of them. As in the other calls
// that index bodies with h, a destroyed body's slot holds null and the access throws.
EM_JS(void, hh_b2_set_bullet, (int h, int on), { Module["hhPhysics"].bodies[h].body.SetBullet(on != 0); });

EM_JS(void, hh_b2_set_damping, (int h, float linear, float angular), {
  var b = Module["hhPhysics"].bodies[h].body;
  b.SetLinearDamping(linear);
  b.SetAngularDamping(angular);
});

EM_JS(void, hh_b2_set_gravity_scale, (int h, float s), { Module["hhPhysics"].bodies[h].body.SetGravityScale(s); });

EM_JS(void, hh_b2_set_fixed_rotation, (int h, int on), { Module["hhPhysics"].bodies[h].body.SetFixedRotation(on != 0); });

// A call can return only one number, so the pair is written into the caller's buffer, which needs
// room for two floats.
EM_JS(void, hh_b2_position, (int h, float* out), {
  var p = Module["hhPhysics"].bodies[h].body.GetPosition();
  HEAPF32[out >> 2] = p.get_x();
  HEAPF32[(out >> 2) + 1] = p.get_y();
});

EM_JS(float, hh_b2_angle, (int h), { return Module["hhPhysics"].bodies[h].body.GetAngle(); });

// Box2D copies the vector during the call, so v1 is free for the next use straight away.
EM_JS(void, hh_b2_set_transform, (int h, float x, float y, float angle), {
  var P = Module["hhPhysics"];
  P.v1.Set(x, y);
  P.bodies[h].body.SetTransform(P.v1, angle);
});

EM_JS(void, hh_b2_velocity, (int h, float* out), {
  var v = Module["hhPhysics"].bodies[h].body.GetLinearVelocity();
  HEAPF32[out >> 2] = v.get_x();
  HEAPF32[(out >> 2) + 1] = v.get_y();
});

EM_JS(void, hh_b2_set_velocity, (int h, float x, float y), {
  var P = Module["hhPhysics"];
  P.v1.Set(x, y);
  P.bodies[h].body.SetLinearVelocity(P.v1);
});

EM_JS(float, hh_b2_angular_velocity, (int h), { return Module["hhPhysics"].bodies[h].body.GetAngularVelocity(); });

EM_JS(void, hh_b2_set_angular_velocity, (int h, float w), { Module["hhPhysics"].bodies[h].body.SetAngularVelocity(w); });

// Both variants act on the centre of mass and so add no spin. The true wakes a sleeping body,
// which would otherwise ignore the push.
EM_JS(void, hh_b2_apply, (int h, float x, float y, int impulse), {
  var P = Module["hhPhysics"];
  P.v1.Set(x, y);
  if (impulse)
    P.bodies[h].body.ApplyLinearImpulseToCenter(P.v1, true);
  else
    P.bodies[h].body.ApplyForceToCenter(P.v1, true);
});

EM_JS(int, hh_b2_is_awake, (int h), { return Module["hhPhysics"].bodies[h].body.IsAwake() ? 1 : 0; });

EM_JS(void, hh_b2_set_awake, (int h, int on), { Module["hhPhysics"].bodies[h].body.SetAwake(on != 0); });

EM_JS(int, hh_b2_is_enabled, (int h), { return Module["hhPhysics"].bodies[h].body.IsEnabled() ? 1 : 0; });

EM_JS(void, hh_b2_set_enabled, (int h, int on), { Module["hhPhysics"].bodies[h].body.SetEnabled(on != 0); });

// Mass, centre x, centre y, inertia.
EM_JS(void, hh_b2_reset_mass, (int h, float* out), {
  var P = Module["hhPhysics"];
  var b = P.bodies[h].body;
  b.ResetMassData();
  b.GetMassData(P.mass);
  var c = P.mass.get_center();
  HEAPF32[out >> 2] = P.mass.get_mass();
  HEAPF32[(out >> 2) + 1] = c.get_x();
  HEAPF32[(out >> 2) + 2] = c.get_y();
  HEAPF32[(out >> 2) + 3] = P.mass.get_I();
});

// The scratch mass object still holds whatever the last call left in it, perhaps another body's
// values, so all three fields are written before it is used.
EM_JS(void, hh_b2_set_mass, (int h, float mass, float cx, float cy, float inertia), {
  var P = Module["hhPhysics"];
  P.mass.set_mass(mass);
  P.v1.Set(cx, cy);
  P.mass.set_center(P.v1);
  P.mass.set_I(inertia);
  P.bodies[h].body.SetMassData(P.mass);
});

// kind 0: circle (a = centre, b.x = radius); 1: box (a = half sizes, b = centre); 2: edge a-b.
EM_JS(int, hh_b2_add_fixture,
      (int h, int kind, float ax, float ay, float bx, float by, const void* owner, int sensor,
       float friction, float restitution, float threshold, float density),
      {
        var P = Module["hhPhysics"], B = P.B;
        var r = P.bodies[h];
        var shape;
        if (kind == 0) {
          // by is unused for a circle. Whatever its kind, the shape can be destroyed at the end,
          // since CreateFixture keeps a clone.
          shape = new B.b2CircleShape();
          shape.set_m_radius(bx);
          P.v1.Set(ax, ay);
          shape.set_m_p(P.v1);
        } else if (kind == 1) {
          // The roles swap compared with the circle: the centre comes in b and goes through v1,
          // while the half sizes in a are passed as plain numbers.
          shape = new B.b2PolygonShape();
          P.v1.Set(bx, by);
          shape.SetAsBox(ax, ay, P.v1, 0);
        } else {
          // Both end points are needed in the same call, which is why a second scratch vector
          // exists.
          shape = new B.b2EdgeShape();
          P.v1.Set(ax, ay);
          P.v2.Set(bx, by);
          shape.SetTwoSided(P.v1, P.v2);
        }
        var def = new B.b2FixtureDef();
        def.set_shape(shape);
        def.set_isSensor(sensor != 0);
        def.set_friction(friction);
        def.set_restitution(restitution);
        if (threshold > 0) def.set_restitutionThreshold(threshold);
        def.set_density(density);
        var fixture = r.body.CreateFixture(def);
        B.destroy(def);
        B.destroy(shape);
        var record = {fixture : fixture, owner : owner, sensor : sensor != 0, body : h};
        var id = P.add(P.fixtures, record);
        r.fixtures.push(id);
        P.byPointer.set(B.getPointer(fixture), record);
        return id;
      });

// h must be the body that f was added to. For another body indexOf gives -1, and splice would then
// remove the last id of that body's list. Taking the id out also keeps hh_b2_destroy_body from
// visiting a fixture that is already gone.
EM_JS(void, hh_b2_destroy_fixture, (int h, int f), {
  var P = Module["hhPhysics"], B = P.B;
  var r = P.bodies[h], record = P.fixtures[f];
  P.byPointer.delete(B.getPointer(record.fixture));
  r.body.DestroyFixture(record.fixture);
  r.fixtures.splice(r.fixtures.indexOf(f), 1);
  P.fixtures[f] = null;
});

// clang-format on

namespace engine::physics_backend {
namespace {

// Handles here are small table indexes, so the narrowing loses nothing.
int Id(PhysicsHandle h) { return static_cast<int>(h); }
// These codes are written out again in hh_b2_create_body, hh_b2_get_type, hh_b2_set_type and
// GetType, so a new body type has to be added in all of them.
int TypeCode(BodyType t) { return t == BodyType::Dynamic ? 0 : t == BodyType::Kinematic ? 1 : 2; }

// One call carries all three shapes. What a and b mean depends on kind, as listed above
// hh_b2_add_fixture.
PhysicsHandle Fixture(PhysicsHandle body, int kind, Vec2 a, Vec2 b, const FixtureSpec& s) {
  return PhysicsHandle(hh_b2_add_fixture(Id(body), kind, a.x, a.y, b.x, b.y, s.owner, s.sensor,
                                         s.friction, s.restitution, s.restitutionThreshold,
                                         s.density));
}

} // namespace

// Handles start from 1 again in the new world, so one kept from before the reset could quietly
// refer to a different body.
void ResetWorld(Vec2 gravity) { hh_b2_reset_world(gravity.x, gravity.y); }
void SetGravity(Vec2 gravity) { hh_b2_set_gravity(gravity.x, gravity.y); }

void Step(float dt, std::vector<BeginContact>& began) {
  const int n = hh_b2_step(dt);
  // With nothing begun, the second crossing and both allocations are skipped, and began stays as
  // it was.
  if (n == 0) return;
  // Two contacts need 6 ints and 16 floats. hh_b2_take_began writes without checking sizes, so
  // these must match its layout.
  std::vector<int> ints(size_t(n) * 3);
  std::vector<float> floats(size_t(n) * 8);
  hh_b2_take_began(ints.data(), floats.data());
  for (int i = 0; i < n; ++i) {
    const float* f = &floats[size_t(i) * 8];
    BeginContact c;
    // Going through unsigned first keeps a negative int from being sign-extended if addresses are
    // wider than 32 bits.
    c.ownerA = reinterpret_cast<const void*>(std::uintptr_t(unsigned(ints[size_t(i) * 3])));
    c.ownerB = reinterpret_cast<const void*>(std::uintptr_t(unsigned(ints[size_t(i) * 3 + 1])));
    c.sensor = ints[size_t(i) * 3 + 2] != 0;
    // The offsets follow the order of the push in the listener, less the three integers in front:
    // f[0] is number 3 of the contact.
    c.point = {f[0], f[1]};
    c.normal = {f[2], f[3]};
    c.velocityA = {f[4], f[5]};
    c.velocityB = {f[6], f[7]};
    began.push_back(c);
  }
}

int BodyCount() { return hh_b2_body_count(); }

std::vector<PhysicsBodyState> Bodies() {
  // The count and the list are read with no change to the world in between, so seven floats a body
  // is exactly the room hh_b2_bodies needs.
  std::vector<float> raw(size_t(BodyCount()) * 7);
  hh_b2_bodies(raw.data());
  std::vector<PhysicsBodyState> out;
  for (size_t i = 0; i < raw.size(); i += 7) {
    // Small whole numbers are exact in a float, so 0 to 3 survive the trip and the bits can be
    // tested below.
    const int flags = int(raw[i + 6]);
    out.push_back({{raw[i], raw[i + 1]},
                   raw[i + 2],
                   {raw[i + 3], raw[i + 4]},
                   raw[i + 5],
                   (flags & 1) != 0,
                   (flags & 2) != 0});
  }
  return out;
}

PhysicsHandle CreateBody(BodyType type, Vec2 p, float angle) {
  return PhysicsHandle(hh_b2_create_body(TypeCode(type), p.x, p.y, angle));
}

void DestroyBody(PhysicsHandle body) { hh_b2_destroy_body(Id(body)); }

BodyType GetType(PhysicsHandle body) {
  const int t = hh_b2_get_type(Id(body));
  return t == 0 ? BodyType::Dynamic : t == 1 ? BodyType::Kinematic : BodyType::Static;
}

void SetType(PhysicsHandle body, BodyType type) { hh_b2_set_type(Id(body), TypeCode(type)); }
void SetBullet(PhysicsHandle body, bool bullet) { hh_b2_set_bullet(Id(body), bullet); }

void SetDamping(PhysicsHandle body, float linear, float angular) {
  hh_b2_set_damping(Id(body), linear, angular);
}

void SetGravityScale(PhysicsHandle body, float s) { hh_b2_set_gravity_scale(Id(body), s); }
void SetFixedRotation(PhysicsHandle body, bool on) { hh_b2_set_fixed_rotation(Id(body), on); }

Vec2 Position(PhysicsHandle body) {
  // JavaScript fills this stack buffer before the call returns and does not keep its address.
  float v[2];
  hh_b2_position(Id(body), v);
  return {v[0], v[1]};
}

float Angle(PhysicsHandle body) { return hh_b2_angle(Id(body)); }

void SetTransform(PhysicsHandle body, Vec2 p, float angle) {
  hh_b2_set_transform(Id(body), p.x, p.y, angle);
}

Vec2 Velocity(PhysicsHandle body) {
  float v[2];
  hh_b2_velocity(Id(body), v);
  return {v[0], v[1]};
}

void SetVelocity(PhysicsHandle body, Vec2 v) { hh_b2_set_velocity(Id(body), v.x, v.y); }
float AngularVelocity(PhysicsHandle body) { return hh_b2_angular_velocity(Id(body)); }
void SetAngularVelocity(PhysicsHandle body, float w) { hh_b2_set_angular_velocity(Id(body), w); }
// The last argument picks the variant: 0 for a force, 1 for an impulse.
void ApplyForce(PhysicsHandle body, Vec2 f) { hh_b2_apply(Id(body), f.x, f.y, 0); }
void ApplyImpulse(PhysicsHandle body, Vec2 i) { hh_b2_apply(Id(body), i.x, i.y, 1); }
bool IsAwake(PhysicsHandle body) { return hh_b2_is_awake(Id(body)) != 0; }
void SetAwake(PhysicsHandle body, bool awake) { hh_b2_set_awake(Id(body), awake); }
bool IsEnabled(PhysicsHandle body) { return hh_b2_is_enabled(Id(body)) != 0; }
void SetEnabled(PhysicsHandle body, bool on) { hh_b2_set_enabled(Id(body), on); }

// The order is that of hh_b2_reset_mass: mass, centre x, centre y, inertia.
MassData ResetMass(PhysicsHandle body) {
  float v[4];
  hh_b2_reset_mass(Id(body), v);
  return {v[0], {v[1], v[2]}, v[3]};
}

void SetMass(PhysicsHandle body, const MassData& m) {
  hh_b2_set_mass(Id(body), m.mass, m.center.x, m.center.y, m.inertia);
}

PhysicsHandle AddCircle(PhysicsHandle body, const FixtureSpec& spec, Vec2 center, float radius) {
  // The radius travels as b.x, and the 0 beside it is not read for kind 0.
  return Fixture(body, 0, center, {radius, 0}, spec);
}

PhysicsHandle AddBox(PhysicsHandle body, const FixtureSpec& spec, float halfWidth, float halfHeight,
                     Vec2 center) {
  // Half sizes go first and the centre second, the reverse of AddCircle.
  return Fixture(body, 1, {halfWidth, halfHeight}, center, spec);
}

PhysicsHandle AddEdge(PhysicsHandle body, const FixtureSpec& spec, Vec2 a, Vec2 b) {
  return Fixture(body, 2, a, b, spec);
}

void DestroyFixture(PhysicsHandle body, PhysicsHandle fixture) {
  hh_b2_destroy_fixture(Id(body), Id(fixture));
}

} // namespace engine::physics_backend
