// The rival's ball in a battle: a bot with its own hoops, clock and score, hopping by a simple
// height rule at random intervals, scoring and chaining perfect baskets much like the player.
#pragma once

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"

class BolaAI : public engine::Component {
public:
  // ---- set where the scene is built
  float power = 17.5f;
  float posBatas = 0.64f;
  bool kanan = false;
  float maxTime = 10;
  float timeReducePerScore = 10;
  float timeReduceAmount = 0.5f;

  // ---- run time
  bool isPerfect = true;
  int perfectIndex = 0;
  float gameTime = 0;
  float waitTime = 0;
  float tempTimeReducePerScore = 0;
  bool isGameOver = false;
  engine::Rigidbody2D* rb = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(engine::Collision2D& collision) override;
  engine::Routine NotPerfectCD();

  /// The hop decision: at or below the hoop always; far above it and low enough only while the
  /// ball has not yet crossed the centre line in its direction of travel.
  static bool ShouldHop(float hoopY, engine::Vec2 ball, bool kanan);
};
