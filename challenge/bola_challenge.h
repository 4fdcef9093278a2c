// The ball of the challenge scene: hops, wraps and scores like the game's ball, but any touch
// spoils the next perfect basket for 0.75 s, the obstacle ends the attempt, and a line ball
// hangs from the swinging line until a tap cuts it loose.
#pragma once

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/ui.h"

class BolaChallenge : public engine::Component {
public:
  // ---- set where the scene or the line ball is built
  float power = 37.0f;
  float posBatas = 1.45f;
  engine::GameObject* perfectObj = nullptr; // the burst, with an Animator (trigger "Perfect")
  engine::Text* perfectTxt = nullptr;
  bool isLine = false;

  // ---- run time
  engine::Rigidbody2D* rb = nullptr;
  bool kanan = false;
  bool isPerfect = true;
  int perfectIndex = 0;
  engine::GameObject* ps = nullptr;     // fire effect
  engine::GameObject* normal = nullptr; // glow

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(engine::Collision2D& collision) override;

  /// The sideways push of a released line ball toward -x when the line swings left.
  static engine::Vec2 LineForce(float power, bool lineLeft);

private:
  engine::Routine NotPerfectCD();
  void cheerGen();
  void ResetBall();
  void Basket();
  void Release();
};
