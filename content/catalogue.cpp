/*
 * Builds the game's fixed content as plain data: the rows for the balls, the rows for the
 * challenge levels, and the builders for the effects that go with a ball. Ball rows pair an unlock
 * rule with a sprite and an effect name; most sprites are looked up by number, and two are made
 * here by recolouring another ball. The effect names in the rows tie in with the fire table, from
 * which the registration step makes its keys, so a new name is needed in both places. Registration
 * stores functions that build an effect under a given parent.
 */
#include "content/catalogue.h"

#include "content/pictures.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/tween_targets.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using UC = UnlockCondition;
using CT = ChallengeLevelType;

namespace content {
namespace {

// Two more looks made from existing balls by turning their hue, so every ball reads apart.
Image HueTurn(Image img, float degrees) {
  // Turns hue by rotating each colour as an RGB vector. Every matrix row sums to cs + 3k = 1, so
  // greys keep their value. At 120 degrees cs is -0.5 and both k and r3 are 0.5, which leaves a
  // plain channel swap: red moves to green, green to blue and blue to red.
  const float a = degrees * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
  // Rotation about the grey axis in RGB space.
  const float k = (1 - cs) / 3.0f, r3 = std::sqrt(1.0f / 3.0f) * sn;
  const float m[3][3] = {
      {cs + k, k - r3, k + r3}, {k + r3, cs + k, k - r3}, {k - r3, k + r3, cs + k}};
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    // All three channels are read before any is written, because the result goes back into the
    // same pixel. The fourth byte, alpha, is left as it was.
    const float r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2];
    // A rotated saturated colour can fall outside 0 to 255, so it is clamped before the cast,
    // which is undefined for a float that does not fit.
    for (int c = 0; c < 3; ++c)
      img.rgba[i + size_t(c)] =
          uint8_t(std::clamp(m[c][0] * r + m[c][1] * g + m[c][2] * b, 0.0f, 255.0f));
  }
  return img;
}

SpritePtr HueTurned(const char* base, float degrees, const char* name) {
  SpritePtr src = Sprites::Get(base);
  // With no source picture there is nothing to turn, so the source itself is handed back, possibly
  // null, and nothing is added under the new name.
  if (!src || !src->texture) return src;
  // Copying the sprite keeps its other settings and leaves the original untouched; only the name
  // and texture are replaced below.
  auto s = std::make_shared<Sprite>(*src);
  s->name = name;
  // Made when first drawn, like the ball it comes from (from its maker, which any thread may
  // call: the ball's own texture belongs to the main thread).
  s->texture =
      std::make_shared<Texture>(src->width(), src->height(), [base = std::string(base), degrees] {
        // The maker runs after this function has returned, so it holds its own copy of the base
        // name instead of the caller's pointer.
        return HueTurn(MakePicture(base), degrees);
      });
  Sprites::Add(s);
  return s;
}

ProductConfig::BallProperty Ball(int price, UC condition, int target, std::string desc,
                                 std::string effect, SpritePtr icon) {
  // Filled by position, so the order must follow the fields of BallProperty.
  return {price, condition, target, std::move(desc), std::move(effect), std::move(icon)};
}

SpritePtr Look(int i) { return Sprites::Get("ball/" + std::to_string(i)); }

struct FireLook {
  const char* name;
  Color32 start, end;
};

// Each colour pair ends at alpha 0, so particles fade out as they change colour.
const FireLook Fires[] = {
    {"Fire", {255, 214, 90, 255}, {255, 60, 20, 0}},
    {"FireBlue", {170, 230, 255, 255}, {40, 90, 255, 0}},
    {"FireGreen", {200, 255, 150, 255}, {30, 200, 80, 0}},
    {"FirePurple", {255, 170, 255, 255}, {140, 40, 230, 0}},
    {"Sparkle", {255, 250, 200, 255}, {255, 190, 40, 0}},
};

GameObject* MakeFire(GameObject* parent, const FireLook& look) {
  GameObject* o = GameObject::Create(std::string("BallEffect/") + look.name, parent);
  auto* ps = o->AddComponent<ParticleSystem>();
  // Compared as std::string because look.name is a bare pointer, and == on two pointers would
  // compare addresses, not text. Renaming this entry in the table would silently give it the
  // ordinary fire settings.
  const bool sparkle = std::string(look.name) == "Sparkle";
  ps->sprite = Sprites::Get(sparkle ? "effect/spark" : "effect/particle");
  ps->sortingOrder = 5;
  ps->settings = {.emissionRate = sparkle ? 30.0f : 70.0f,
                  .lifetimeMin = 0.25f,
                  .lifetimeMax = 0.5f,
                  .speedMin = 0.05f,
                  .speedMax = 0.2f,
                  .spread = 40,
                  .gravity = {0, 0.6f},
                  .spawnRadius = 0.045f,
                  .startSize = sparkle ? 0.05f : 0.1f,
                  .endSize = 0.01f,
                  .startColor = look.start,
                  .endColor = look.end};
  return o;
}

// The glow behind the ball from the first perfect basket of a chain.
GameObject* MakeGlow(GameObject* parent) {
  GameObject* o = GameObject::Create("BallEffect/Bola_normal", parent);
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = Sprites::Get("effect/glow");
  sr->size = {0.32f, 0.32f};
  sr->color = {255, 200, 90, 170};
  sr->sortingOrder = 4;
  // Swells to 1.15 times its size in half a second and shrinks back in the next; -1 repeats this
  // without end.
  DOScale(o->transform(), 1.15f, 0.5f)->SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
  return o;
}

} // namespace

ProductConfig::BallList BallRows() {
  // A row's position matches its sprite number, from ball/0 to ball/15, so insert or reorder with
  // care. Targets are repeated in the texts, and the 20 in the second row is also the number of
  // rows in ChallengeRows; change them together.
  return {
      Ball(0, UC::NONE, 0, "Your first ball", "Fire", Look(0)),
      Ball(-1, UC::CHALLENGES, 20, "Pass all 20 challenges", "FireBlue", Look(1)),
      Ball(60, UC::COMBO, 30, "Make 30 perfect baskets", "Fire", Look(2)),
      Ball(80, UC::SCORE, 40, "Score 40 in one game", "FireGreen", Look(3)),
      Ball(100, UC::TOTALSCORE, 500, "Score 500 points in all", "Fire", Look(4)),
      Ball(120, UC::LOGIN, 3, "Play on 3 days", "Sparkle", Look(5)),
      Ball(150, UC::WHISTLE, 50, "Collect 50 whistles", "FirePurple", Look(6)),
      Ball(150, UC::PLAYGAME, 20, "Play 20 games", "FireBlue", Look(7)),
      Ball(180, UC::BATTLEGAME, 10, "Play 10 battles", "Fire", Look(8)),
      Ball(200, UC::BATTLEWIN, 10, "Win 10 battles", "FireGreen", Look(9)),
      Ball(-1, UC::BATTLELOSE, 10, "Lose 10 battles", "", Look(10)),
      Ball(250, UC::CLICK, 1000, "Tap 1000 times", "FirePurple", Look(11)),
      Ball(300, UC::TRIALTIME, 5, "Try 5 balls", "Sparkle", Look(12)),
      Ball(350, UC::TRIALNUM, 5, "Start games with 5 balls", "Fire", Look(13)),
      Ball(-1, UC::SAVEME, 10, "Continue 10 games", "FireBlue",
           HueTurned("ball/11", 150, "ball/14")),
      Ball(500, UC::SAMESCORE, 21, "Score exactly 21 in a game", "",
           HueTurned("ball/5", 200, "ball/15")),
  };
}

ProductConfig::ChallengeList ChallengeRows() {
  // Each level sets exactly one goal among score, shots, perfects and whistles and leaves the
  // others at 0. LINE levels have time 0 and limit the balls through life; the other types set a
  // time and leave life at 0. The last level reads as 5 baskets, 11 balls, then move, overturn and
  // lean on. The flags are positional, so a miscounted false switches on a different twist without
  // a compile error.
  auto row = [](CT type, std::string desc, int time, int score, int shots, int perfects, int life,
                int whistles, bool move = false, bool obstacle = false, bool reverse = false,
                bool overturn = false, bool lean = false) {
    return ProductConfig::ChallengeLevelProperty{
        type, std::move(desc), time,    score,    shots, perfects, life, whistles,
        move, obstacle,        reverse, overturn, lean};
  };
  // Early levels ask little of one kind at a time; later ones stack the twists (moving, tilted,
  // overturned hoops, the block, reversed hops) on bigger targets. Long texts break in two so
  // they fit the level panel and the start overlay.
  return {
      row(CT::SCORE_TIME, "Make 3 baskets in 30 seconds", 30, 0, 3, 0, 0, 0),
      row(CT::SCORE_TIME, "Score 6 points in 30 seconds", 30, 6, 0, 0, 0, 0),
      row(CT::PREFECT_TIMES, "Make 2 perfect baskets\nin 45 seconds", 45, 0, 0, 2, 0, 0),
      row(CT::WHISTLE_MOVE, "Collect 3 moving whistles\nin 40 seconds", 40, 0, 0, 0, 0, 3),
      row(CT::LINE, "Make 2 baskets with 8 balls", 0, 0, 2, 0, 8, 0),
      row(CT::SCORE_TIME, "Make 5 baskets in 35 seconds:\nthe hoops tilt", 35, 0, 5, 0, 0, 0, false,
          false, false, false, true),
      row(CT::SCORE_TIME, "Score 12 points in 35 seconds:\nthe hoops move", 35, 12, 0, 0, 0, 0,
          true),
      row(CT::PREFECT_TIMES, "Make 3 perfect baskets\nin 45 seconds", 45, 0, 0, 3, 0, 0),
      row(CT::SCORE_TIME, "Make 4 baskets in 40 seconds:\nyour hops start the other way", 40, 0, 4,
          0, 0, 0, false, false, true),
      row(CT::WHISTLE_MOVE, "Collect 5 moving whistles\nand keep clear of the block", 45, 0, 0, 0,
          0, 5, false, true),
      row(CT::LINE, "Make 3 baskets with 10 balls", 0, 0, 3, 0, 10, 0),
      row(CT::SCORE_TIME, "Make 5 baskets in 45 seconds\nupside down", 45, 0, 5, 0, 0, 0, false,
          false, false, true),
      row(CT::PREFECT_TIMES, "Make 4 perfect baskets\nin 50 seconds: the hoops move", 50, 0, 0, 4,
          0, 0, true),
      row(CT::SCORE_TIME, "Score 14 points in 45 seconds\nand keep clear of the block", 45, 14, 0,
          0, 0, 0, false, true),
      row(CT::WHISTLE_MOVE, "Collect 7 moving whistles\nin 50 seconds: the hoops tilt", 50, 0, 0, 0,
          0, 7, false, false, false, false, true),
      row(CT::LINE, "Make 4 baskets with 10 balls:\nthe hoops move", 0, 0, 4, 0, 10, 0, true),
      row(CT::PREFECT_TIMES, "Make 5 perfect baskets\nin 60 seconds upside down", 60, 0, 0, 5, 0, 0,
          false, false, false, true),
      row(CT::SCORE_TIME, "Make 8 baskets in 45 seconds:\nmoving, tilted hoops", 45, 0, 8, 0, 0, 0,
          true, false, false, false, true),
      row(CT::WHISTLE_MOVE, "Collect 8 whistles in 60 seconds:\nreversed hops and the block", 60, 0,
          0, 0, 0, 8, false, true, true),
      row(CT::LINE, "Make 5 baskets with 11 balls:\nmoving, tilted hoops upside down", 0, 0, 5, 0,
          11, 0, true, false, false, true, true),
  };
}

void RegisterEffects() {
  // The lambda keeps a reference to the table entry, which stays valid because Fires has static
  // storage; a local table would leave it dangling.
  for (const FireLook& look : Fires)
    Resources::Register(std::string("BallEffect/") + look.name,
                        [&look](GameObject* parent) { return MakeFire(parent, look); });
  Resources::Register("BallEffect/Bola_normal",
                      [](GameObject* parent) { return MakeGlow(parent); });
}

} // namespace content
