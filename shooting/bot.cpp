/*
 * Taps for the player at random short intervals while the clock runs. The taps are injected as
 * pointer input, so Bola::Update handles them like real ones.
 */
#include "shooting/bot.h"

#include "core/global_variable.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/time.h"
#include "shooting/bola.h"
#include "shooting/gm.h"

#include <cmath>

using namespace engine;

namespace platform {

void Bot::Tick(float dt) {
  GM* gm = GM::gm;
  if (!gm || !gm->playerBall || Time::timeScale <= 0 || gm->curTime() <= 0 ||
      GlobalVariable::isBattleOver)
    return;
  Bola* ball = gm->playerBall->GetComponent<Bola>();
  if (!ball) return;
  waitTime_ -= dt;
  if (waitTime_ > 0) return;
  const float hy = gm->goalPostionY;
  const Vec3 b = gm->playerBall->transform().position();
  const bool notPastCentre = ball->kanan ? b.x <= 0 : b.x >= 0;
  // The same rule as BolaAI::ShouldHop, written out with the player's hoop height; a change to one
  // needs the same change in the other.
  const bool hop = hy >= b.y || (b.y < 1.2f && std::abs(hy - b.y) > 0.3f && notPastCentre);
  if (hop) {
    // A tap in the middle of the court, well below the top strip the ball ignores.
    const float x = Screen::width * 0.5f, y = Screen::height * 0.6f;
    Input::InjectPointerDown(x, y);
    Input::InjectPointerUp(x, y);
  }
  waitTime_ = Random::Float(0.1f, 0.3f);
}

} // namespace platform
