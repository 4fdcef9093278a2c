// The player ball: turns taps into hops, wraps around the court's sides, recognises baskets,
// perfect chains, spoiling touches and whistle pickups, and notices the end of the game.
#pragma once

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "host/advertisement.h"

#include <string>

class Bola : public engine::Component {
public:
  // ---- set where the scene is built
  float power = 17.5f;
  float posBatas = 0.64f;
  bool kanan = false;
  engine::GameObject* perfectObj = nullptr; // the burst, with an Animator (trigger "Perfect")
  engine::Text* perfectTxt = nullptr;
  engine::Text* goalPerfectTxt = nullptr;

  // ---- run time
  bool isPerfect = true;
  int perfectIndex = 0;
  int perfectMax = 0;
  engine::GameObject* ps = nullptr;     // fire effect
  engine::GameObject* normal = nullptr; // glow
  engine::Rigidbody2D* rb = nullptr;

  static constexpr const char* CheerTexts[10] = {
      "GOOD!",    "NICE!",     "GREAT!",   "AWESOME!",    "MASTER!",
      "PERFECT!", "GOD LIKE!", "AMAZING!", "UNBEATABLE!", "LEGENDARY!"};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(engine::Collision2D& collision) override;

  void SaveMeReset();
  int GetMaxCombo() const { return perfectMax; }
  bool isExist(const std::string& index) const;
  std::string cheerGen();
  engine::Routine NotPerfectCD();
  void Continue();
  void ShowAd();
  void HandleShowResult(ShowResult result);

private:
  void Basket(engine::Collider2D& ring);
  void Restart();
};
