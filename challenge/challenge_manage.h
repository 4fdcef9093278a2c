// The manager of the challenge scene: sets the level up by its kind from the catalogue row,
// runs the clock, counts what the ball reports, moves the two hoops in turn, and ends, pauses
// and continues the attempt. The whistle pickups and the swinging line are its too.
#pragma once

#include "core/product_config.h"
#include "core/scene_facts.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/ui.h"

#include <array>

class ChallengeManage : public engine::Component, public SceneFacts {
public:
  static inline ChallengeManage* gm = nullptr; // the live manager of the challenge scene

  // ---- set where the scene is built
  engine::GameObject* clickLight = nullptr;
  engine::RectTransform* parentCanvas = nullptr;
  engine::GameObject* gameBg = nullptr;
  engine::GameObject* bola = nullptr;
  std::array<engine::GameObject*, 2> goalObj{}; // 0 the left hoop, 1 the right hoop
  std::array<engine::SpritePtr, 10> tipsSprite{};
  engine::UIImage* tips = nullptr;
  engine::UIImage* timeProgress = nullptr;
  engine::GameObject *timeObject = nullptr, *scoreObject = nullptr, *perfectTimes = nullptr,
                     *shootTimes = nullptr, *whistleTimes = nullptr, *ballLife = nullptr;
  engine::Text *timeText = nullptr, *scoreTxt = nullptr, *prefectText = nullptr,
               *shootText = nullptr, *whistleText = nullptr, *ballLifeText = nullptr;
  engine::GameObject* ObstacleLight = nullptr;
  engine::GameObject* line = nullptr;
  engine::Resources::Factory bolaChallenge; // makes a line ball under the given parent
  engine::Resources::Factory whistle;       // makes a pickup
  engine::GameObject *pausePanel = nullptr, *saveMePanel = nullptr, *challengeTips = nullptr;
  engine::GameObject* touchScreen = nullptr;
  engine::GameObject* loading = nullptr;

  // ---- run time
  engine::GameObject* playerBall = nullptr;
  engine::Camera* mainCamera = nullptr;
  float bgScaleXValue = 0;
  float totalTime = 0;
  int totalScore = 0, totalShootTimes = 0, totalPerfectTimes = 0, totWhistle = 0, totalLife = 0;
  bool isMove = false, isLean = false;
  float tempTime = 0;
  int score = 0;
  int tempShootTimes = 0;
  int tempPerfectTimes = 0;
  int tempWhistle = 0;
  int tempLife = 0;
  bool isLeft = true;
  bool isLineLeft = true;
  bool isSaveMe = false;
  engine::Ref<engine::GameObject> challengeBall, whistleObject;
  std::array<float, 2> whistlePostionX{-0.6f, 0.6f};
  std::array<float, 2> whistlePostionY{-1.25f, 1.25f};
  /// "pass", "fail" or "none": how this attempt has ended so far (the summary reports it).
  const char* result = "none";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- what the shell reads of a running challenge (the summary, measured runs)
  void AddSummaryFacts(nlohmann::json& summary) const override;
  void KeepClocksFull() override;

  /// The row of the level being played; a default row when the catalogue has none.
  const ProductConfig::ChallengeLevelProperty& Row() const;
  /// The level's kind as its enumerator is spelled ("LINE").
  static const char* KindName(ChallengeLevelType type);

  // ---- screen fit and set-up
  void ScreenScale();
  void GetBgScale();
  /// The background width for a screen of this width / height.
  static float BgScaleFor(float ratio);
  void PlayGame();

  // ---- called by the challenge ball
  void Click(engine::Vec2 postion);
  void UpScore(int amount, float delay);
  void ShowBoom();
  void ShowTip(int index);

  // ---- the hoops
  void ShowBlock(bool left);
  void MoveBlock(bool left);

  // ---- end, pause and save-me
  void ShowChallenge(bool isSuccess);
  void ChallengeFailed();
  void ShowSaveMe();
  void ChallengeSaveMeOk();
  void ChallengeSaveMeClose();
  void ChallengeSaveMeCallBack();
  void PauseGame();
  void PauseResume();
  void PauseMenu();
  void PauseReplay();
  void ExitChallenge();

  // ---- whistle pickups and the swinging line
  engine::Routine WhistleShow();
  void MoveWhisle();
  void CreateWhistle();
  void AddWhistle();
  void UseLife();
  int GetLife() const { return tempLife; }
  bool GetIsLinePosition() const { return isLineLeft; }
  void LineReset();

  // ---- the counter texts
  std::string ShootText() const;
  std::string PerfectText() const;
  std::string WhistleText() const;

private:
  void SetupLine();
  void HangBall();
  void SwingLine();
  void BringIn(engine::GameObject* hoop, bool left);
  void OpenLoading(int scene);
  /// Ends the attempt with a pass, once: a second success of the same attempt is ignored.
  void Pass();
};
