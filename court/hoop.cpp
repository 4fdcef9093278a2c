/*
 * Builds a hoop as one parent with separate children for pictures, solid parts and the scoring
 * sensor, and moves play between the two hoops of a pair. Everything is laid out for the right
 * side, and the parent's x scale mirrors it. Tags and layers from the style go on the colliders,
 * which is how a contact can be told apart by side. The parent's Animator links the game to the
 * flames: firing its trigger makes HoopFlames turn the emitter on for a while.
 */
#include "court/hoop.h"

#include "core/global_variable.h"
#include "court/ring_latch.h"
#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui.h"

using namespace engine;

namespace {

// The rim ends are circles at -0.10 and +0.10, so the gap between them is 0.2 - 2 * 0.012 = 0.176.
constexpr float RimHalfWidth = 0.10f; // from the ring's centre to each rim end
constexpr float RimRadius = 0.012f;

// Draw order of a hoop's parts: the ball (6) passes between the back and the front of the rim.
enum Order { Board = 0, RimBack = 2, Net = 11, RimFront = 12 };

// A flame that rises from a hoop for a moment when its perfect chain reaches three ("Terbakar").
class HoopFlames : public Component {
public:
  // Read when the trigger fires, not in Awake, so MakeHoop can set it after adding the component.
  ParticleSystem* flames = nullptr;
  void Awake() override {
    // The Animator has to be on the hoop already, or no handler is registered; MakeHoop adds it
    // first.
    if (auto* anim = gameObject()->GetComponent<Animator>())
      anim->OnTrigger("Terbakar", [this] {
        flames->settings.emitting = true;
        // A new trigger restarts the wait: fired at 0 s and again at 1 s, the flames stop at 3.5 s
        // and not at 2.5 s.
        CancelInvoke("Out");
        Invoke("Out", 2.5f, [this] { flames->settings.emitting = false; });
      });
  }
};

} // namespace

GameObject* MakeSprite(GameObject* parent, const std::string& name, const char* picture, Vec2 size,
                       int order, Vec3 pos) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = Sprites::Get(picture);
  sr->size = size;
  sr->sortingOrder = order;
  return o;
}

GameObject* MakeHoop(GameObject* parent, const std::string& name, const HoopStyle& style,
                     float mirror) {
  const char* color = style.color;
  GameObject* hoop = GameObject::Create(name, parent);
  hoop->transform().SetLocalScale({mirror, 1, 1});
  hoop->AddComponent<Animator>();
  // Drawn for the hoop on the right: the board stands outside, the ring reaches to the centre.
  GameObject* board = MakeSprite(hoop, "Board", "hoop/board", {0.10f, 0.33f}, Board,
                                 {BoardOuterEdge - 0.05f, 0.11f, 0});
  board->tag = "Ban";
  board->layer = style.layer;
  // The solid part is much thinner than the picture: the board's centre is at x 0.145, so the box
  // spans 0.124 to 0.146 while the picture reaches 0.195.
  auto* boardBox = board->AddComponent<BoxCollider2D>();
  boardBox->size = {0.022f, 0.30f};
  boardBox->offset = {-0.01f, 0.0f};
  boardBox->material = {0.3f, 0.3f};
  MakeSprite(hoop, "RimBack", (std::string("hoop/rim_back_") + color).c_str(), {0.236f, 0.063f},
             RimBack);
  auto* ring = MakeSprite(hoop, "RimFront", (std::string("hoop/rim_front_") + color).c_str(),
                          {0.236f, 0.063f}, RimFront);
  // The rival is ruled out here because the style's ring tag goes on the sensor below, not on this
  // picture, whose tag is what RingImage::Start tests.
  if (!style.rival) {
    auto* ringImage = ring->AddComponent<RingImage>();
    ringImage->redRing = Sprites::Get("hoop/rim_front_red");
    ringImage->greenRing = Sprites::Get("hoop/rim_front_green");
  }
  MakeSprite(hoop, "Net", "hoop/net", {0.20f, 0.155f}, Net, {0, -0.082f, 0});
  for (int side = 0; side < 2; ++side) {
    GameObject* rim = GameObject::Create(side == 0 ? "MetalFront" : "Metal", hoop);
    rim->tag = style.metalTag;
    rim->layer = style.layer;
    rim->transform().SetLocalPosition({side == 0 ? -RimHalfWidth : RimHalfWidth, 0, 0});
    auto* c = rim->AddComponent<CircleCollider2D>();
    c->radius = RimRadius;
    c->material = {0.2f, 0.35f};
  }
  // The sensor lies just under the rim line and is 0.12 wide, narrower than the gap between the
  // rim ends. It detects without blocking the ball.
  GameObject* trigger = GameObject::Create("Ring", hoop);
  trigger->tag = style.ringTag;
  trigger->layer = style.layer;
  trigger->transform().SetLocalPosition({0, -0.035f, 0});
  auto* sensor = trigger->AddComponent<BoxCollider2D>();
  sensor->isTrigger = true;
  sensor->size = {0.12f, 0.02f};
  trigger->AddComponent<RingLatch>();

  ParticleSystem* ps = MakeFlames(hoop, "Flames", {0, 0.02f, 0},
                                  {.rate = 40,
                                   .speedMin = 0.25f,
                                   .speedMax = 0.5f,
                                   .spawnRadius = 0.08f,
                                   .startSize = 0.09f,
                                   .endSize = 0.02f},
                                  false);
  hoop->AddComponent<HoopFlames>()->flames = ps;
  return hoop;
}

ParticleSystem* MakeFlames(GameObject* parent, const std::string& name, Vec3 at,
                           const FlameLook& look, bool emitting) {
  GameObject* fire = GameObject::Create(name, parent);
  fire->transform().SetLocalPosition(at);
  auto* ps = fire->AddComponent<ParticleSystem>();
  ps->sprite = Sprites::Get("effect/flame");
  // This gives 13, over the rim's front but under CourtOrder::Burst at 14.
  ps->sortingOrder = RimFront + 1;
  ps->settings = {.emitting = emitting,
                  .emissionRate = look.rate,
                  .lifetimeMin = 0.35f,
                  .lifetimeMax = 0.7f,
                  .speedMin = look.speedMin,
                  .speedMax = look.speedMax,
                  .spread = 15,
                  .spawnRadius = look.spawnRadius,
                  .startSize = look.startSize,
                  .endSize = look.endSize,
                  .startColor = {255, 220, 120, 255},
                  .endColor = {255, 60, 20, 0}};
  return ps;
}

// `current` must be 0 or 1 on entry, as it indexes the pair before it is wrapped. An empty slot is
// skipped, yet play still moves on and a height is still drawn and returned.
float StepToNextHoop(const std::array<GameObject*, 2>& hoops, int& current, float yRange) {
  if (hoops[size_t(current)]) hoops[size_t(current)]->SetActive(false);
  current = (current + 1) % 2;
  const float y = Random::Float(-yRange, yRange);
  if (GameObject* hoop = hoops[size_t(current)]) {
    // Placed while still hidden, so the hoop never shows at its old height; showing it afterwards
    // also reopens its RingLatch.
    hoop->transform().SetPosition({hoop->transform().position().x, y, -10});
    hoop->SetActive(true);
  }
  return y;
}

void RingImage::Start() {
  if (gameObject()->tag == "AiRing") return;
  // The mode is read once, at Start, so a later change of isBattle does not swap the picture.
  SpritePtr pick = GlobalVariable::isBattle ? greenRing : redRing;
  if (auto* sr = gameObject()->GetComponent<SpriteRenderer>())
    sr->sprite = pick;
  else if (auto* img = gameObject()->GetComponent<UIImage>())
    img->sprite = pick;
}
