/*
 * Turns the physics of the current world into lines of text and builds a world from such lines.
 * Describe walks the object tree and writes an object line, then its body and its colliders;
 * BuildCourt reads them in that order and attaches each component to the object named last. Layer
 * rules and gravity follow as lines of their own. TimeCourtSteps then times whatever world is
 * present, whether described or rebuilt. The order of words on a line is the whole format, so
 * writer and reader must change together.
 */
#include "tests/physics_trace/court.h"

#include "engine/physics.h"
#include "engine/physics_backend.h"
#include "engine/time.h"
#include "engine/world.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

using namespace engine;

namespace physics_trace {
namespace {

constexpr int Layers = 32;

// The %a form is hexadecimal and loses no bits, so a rebuilt world starts from identical floats:
// 0.5 becomes "0x1p-1". The leading space separates the words of a line.
std::string Hex(float v) {
  char text[32];
  std::snprintf(text, sizeof text, " %a", double(v));
  return text;
}

const char* TypeName(BodyType t) {
  return t == BodyType::Dynamic ? "dynamic" : t == BodyType::Kinematic ? "kinematic" : "static";
}

// ReadCollider takes these words in the same order; the numbers of the particular shape come after
// them.
std::string Material(const Collider2D& c) {
  return std::string(c.isTrigger ? " 1" : " 0") + Hex(c.material.friction) +
         Hex(c.material.bounciness) + Hex(c.material.bounceThreshold) + Hex(c.offset.x) +
         Hex(c.offset.y);
}

void Describe(const GameObject& o, std::string& out) {
  // An inactive object is left out together with everything below it.
  if (!o.activeInHierarchy()) return;
  std::string shapes;
  const Rigidbody2D* rb = nullptr;
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const Rigidbody2D*>(c.get())) rb = r;
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(c.get()))
      shapes += "circle" + Material(*circle) + Hex(circle->radius) + "\n";
    if (auto* box = dynamic_cast<const BoxCollider2D*>(c.get()))
      shapes += "box" + Material(*box) + Hex(box->size.x) + Hex(box->size.y) + "\n";
    if (auto* edge = dynamic_cast<const EdgeCollider2D*>(c.get())) {
      shapes += "edge" + Material(*edge) + " " + std::to_string(edge->points.size());
      for (Vec2 p : edge->points)
        shapes += Hex(p.x) + Hex(p.y);
      shapes += "\n";
    }
  }
  // An object with neither body nor collider writes no line, but its children are still visited.
  if (rb || !shapes.empty()) {
    const Transform& t = o.transform();
    // Position, rotation and scale are the world's, not relative to a parent, because BuildCourt
    // makes every object a root.
    out += "object " + std::to_string(o.layer) + Hex(t.position().x) + Hex(t.position().y) +
           Hex(t.rotation()) + Hex(t.lossyScale().x) + Hex(t.lossyScale().y) + "\n";
    if (rb)
      out += std::string("body ") + TypeName(rb->bodyType) + Hex(rb->mass) + Hex(rb->gravityScale) +
             Hex(rb->linearDrag) + Hex(rb->angularDrag) + (rb->freezeRotation ? " 1" : " 0") +
             (rb->continuous ? " 1" : " 0") + Hex(rb->velocity().x) + Hex(rb->velocity().y) + "\n";
    out += shapes;
  }
  for (int i = 0; i < o.transform().childCount(); ++i)
    Describe(*o.transform().GetChild(i)->gameObject(), out);
}

bool ReadCollider(std::istringstream& in, Collider2D& c) {
  std::string trigger, friction, bounciness, threshold, ox, oy;
  // All six words are read before the collider is touched, so a short line leaves it as it was.
  if (!(in >> trigger >> friction >> bounciness >> threshold >> ox >> oy)) return false;
  c.isTrigger = trigger == "1";
  c.material.friction = std::strtof(friction.c_str(), nullptr);
  c.material.bounciness = std::strtof(bounciness.c_str(), nullptr);
  c.material.bounceThreshold = std::strtof(threshold.c_str(), nullptr);
  c.offset = {std::strtof(ox.c_str(), nullptr), std::strtof(oy.c_str(), nullptr)};
  return true;
}

// Reads the next words of a line as floats.
bool Floats(std::istringstream& in, std::vector<float*> into) {
  for (float* f : into) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    *f = std::strtof(word.c_str(), &end);
    // strtof leaves end at the start of the word when it finds no number. It is used here because
    // stream extraction does not dependably read the %a form.
    if (end == word.c_str()) return false;
  }
  return true;
}

} // namespace

std::string DescribeCourt() {
  std::string out;
  for (const auto& root : World::Roots())
    Describe(*root, out);
  // The rule for a pair holds both ways, so b starts at a: each pair is written once, including a
  // layer with itself.
  for (int a = 0; a < Layers; ++a)
    for (int b = a; b < Layers; ++b)
      if (Physics2D::GetIgnoreLayerCollision(a, b))
        out += "ignore " + std::to_string(a) + " " + std::to_string(b) + "\n";
  out += "gravity" + Hex(Physics2D::Gravity().x) + Hex(Physics2D::Gravity().y) + "\n";
  return out;
}

bool BuildCourt(const std::string& description) {
  std::istringstream lines(description);
  std::string line;
  // Stays null until the first object line. A body or collider line before that matches no branch
  // and is refused as unreadable.
  GameObject* object = nullptr;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    bool ok = true;
    if (kind == "object") {
      float x, y, rot, sx, sy;
      int layer = 0;
      ok = bool(in >> layer) && Floats(in, {&x, &y, &rot, &sx, &sy});
      if (ok) {
        // The count only gives each object its own name; the description does not carry the
        // original ones.
        object = GameObject::Create("court " + std::to_string(++count));
        object->layer = layer;
        object->transform().SetPosition({x, y, 0});
        object->transform().SetRotation(rot);
        object->transform().SetLocalScale({sx, sy, 1});
      }
    } else if (kind == "body" && object) {
      std::string type, frozen, continuous;
      auto* rb = object->AddComponent<Rigidbody2D>();
      float vx, vy;
      ok = bool(in >> type) &&
           Floats(in, {&rb->mass, &rb->gravityScale, &rb->linearDrag, &rb->angularDrag}) &&
           bool(in >> frozen >> continuous) && Floats(in, {&vx, &vy});
      // Any word other than dynamic or kinematic gives a static body.
      rb->bodyType = type == "dynamic"     ? BodyType::Dynamic
                     : type == "kinematic" ? BodyType::Kinematic
                                           : BodyType::Static;
      rb->freezeRotation = frozen == "1";
      rb->continuous = continuous == "1";
      if (ok) rb->SetVelocity({vx, vy});
    } else if (kind == "circle" && object) {
      auto* c = object->AddComponent<CircleCollider2D>();
      ok = ReadCollider(in, *c) && Floats(in, {&c->radius});
    } else if (kind == "box" && object) {
      auto* c = object->AddComponent<BoxCollider2D>();
      ok = ReadCollider(in, *c) && Floats(in, {&c->size.x, &c->size.y});
    } else if (kind == "edge" && object) {
      auto* c = object->AddComponent<EdgeCollider2D>();
      size_t n = 0;
      // The bound is checked before the resize, so a damaged count cannot ask for a huge
      // allocation; 999 points are the most accepted.
      ok = ReadCollider(in, *c) && bool(in >> n) && n < 1000;
      c->points.resize(ok ? n : 0);
      for (Vec2& p : c->points)
        ok = ok && Floats(in, {&p.x, &p.y});
    } else if (kind == "ignore") {
      int a, b;
      ok = bool(in >> a >> b);
      if (ok) Physics2D::IgnoreLayerCollision(a, b);
    } else if (kind == "gravity") {
      Vec2 g;
      ok = Floats(in, {&g.x, &g.y});
      if (ok) Physics2D::SetGravity(g);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "court: cannot read \"%s\"\n", line.c_str());
      return false;
    }
  }
  // Runs once, after all lines are read, so the objects enter the world complete with their
  // bodies, colliders and layers.
  World::RunLifecyclePoint();
  return true;
}

// The world must already be built, and steps must be above zero because the total is divided by
// it.
StepTimes TimeCourtSteps(int steps) {
  std::vector<Rigidbody2D*> balls;
  std::function<void(GameObject&)> find = [&](GameObject& o) {
    // Only dynamic bodies count as balls; static and kinematic ones are never made to hop.
    if (auto* rb = o.GetComponent<Rigidbody2D>(); rb && rb->bodyType == BodyType::Dynamic)
      balls.push_back(rb);
    for (int i = 0; i < o.transform().childCount(); ++i)
      find(*o.transform().GetChild(i)->gameObject());
  };
  for (const auto& root : World::Roots())
    find(*root);
  using Clock = std::chrono::steady_clock;
  const auto time = [&](const std::function<void()>& step) {
    const auto start = Clock::now();
    for (int n = 1; n <= steps; ++n) {
      // With 180 steps each ball hops 6 times. The hops keep balls moving, and setting their
      // velocity is part of the measured time.
      if (n % 30 == 0) // hops, as the bots make them
        for (Rigidbody2D* b : balls)
          b->SetVelocity({-0.4f, 2.6f});
      step();
    }
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    return took.count() / steps;
  };
  // The second run goes on from where the first left the world, so the two figures are averages
  // over different stretches of play.
  StepTimes t;
  t.whole = time([] { Physics2D::Step(Time::fixedDeltaTime); });
  std::vector<physics_backend::BeginContact> began;
  t.engine = time([&] {
    // Emptied before each step so contacts do not pile up; the vector keeps its memory for the
    // next one.
    began.clear();
    physics_backend::Step(Time::fixedDeltaTime, began);
  });
  t.bodies = Physics2D::BodyCount();
  return t;
}

} // namespace physics_trace
