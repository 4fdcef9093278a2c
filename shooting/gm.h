// The game manager of the game scene: fits the court to the screen, runs the clock, keeps the
// score, places the player's hoops and the whistle pickup, and ends, pauses and continues games.
#pragma once

#include "core/records.h"
#include "core/scene_facts.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "hud/clock_text.h"

#include <array>
#include <vector>

class GM : public engine::Component, public SceneFacts {
public:
  static inline GM* gm = nullptr; // the live manager of the game scene

  // ---- set where the scene is built
  std::array<engine::GameObject*, 2> goalObj{};   // 0 at +x, 1 at -x
  std::array<engine::GameObject*, 2> aiGoalObj{}; // the rival's hoops
  float yRange = 0.35f;
  float maxTime = 10;
  float timeReducePerScore = 10;
  float timeReduceAmount = 1;
  engine::Text* timeTxt = nullptr;
  engine::UIImage* timeImg = nullptr;
  engine::Text* scoreTxt = nullptr;
  engine::Text* tambahScoretxt = nullptr;
  engine::Text* whistleText = nullptr;
  engine::Animator* canvasAnim = nullptr;
  engine::GameObject* clickLight = nullptr;
  engine::RectTransform* parentCanvas = nullptr;
  std::array<engine::SpritePtr, 10> tipsSprite{};
  engine::UIImage* tips = nullptr;
  std::vector<engine::SpritePtr> txs;
  engine::GameObject* whistle = nullptr;
  engine::GameObject* normalMode = nullptr;
  engine::GameObject* battleMode = nullptr;
  engine::Text* battlePlayer1Name = nullptr;
  engine::Text* battlePlayer1Whistle = nullptr;
  engine::Text* battlePlayer1Score = nullptr;
  engine::Text* battlePlayer1Wins = nullptr;
  engine::UIImage* battlePlayer1Icon = nullptr;
  engine::Text* battlePlayer2Name = nullptr;
  engine::Text* battlePlayer2Whistle = nullptr;
  engine::Text* battlePlayer2Score = nullptr;
  engine::Text* battlePlayer2Wins = nullptr;
  engine::UIImage* battlePlayer2Icon = nullptr;
  engine::SpriteRenderer* aiBall = nullptr;
  engine::GameObject* gameBg = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* gameOverPanel = nullptr;
  engine::GameObject* saveMePanel = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* battleResultPanel = nullptr;
  engine::GameObject* battleWait = nullptr;
  engine::GameObject* battleWarning = nullptr;
  engine::GameObject* battleNoNetwork = nullptr;
  engine::GameObject* player1Out = nullptr;
  engine::GameObject* player2Out = nullptr;

  // ---- run time
  int score = 0;
  int aiScore = 0;
  int curGoal = 0;
  int curAiGoal = 0;
  float goalPostionY = 0;
  float goalAIPostionY = 0;
  float time = 0;
  float tempTimeReducePerScore = 0;
  engine::GameObject* playerBall = nullptr;
  bool rivalIsDown = false;
  const char* result = "none"; // the battle's outcome: "win", "lose", "draw" or "none"
  float bgScaleXValue = 0.3f;
  float blockScaleXValue = 0.346f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- what the shell reads of a running game (the summary, the world hash, measured runs)
  void AddSummaryFacts(nlohmann::json& summary) const override;
  void AddToWorldHash(StateHash& hash) const override;
  void KeepClocksFull() override;
  void SaveOnClose() override { SaveAsLeaving(); }

  // ---- the screen fit
  void ScreenScale();
  void GetBgScale();

  // ---- called by the player ball
  void UpScore(int amount, float delay);
  void AddWhistle();
  void ShowTip(int index);
  void Click(engine::Vec2 postion);
  float curTime() const { return time; }
  void TipsReset();
  engine::Routine InitializeGoalObj(float delay);
  void RefreshWhistle();

  // ---- the rival's accessors (battles)
  int GetAiScore() const { return aiScore; }
  float GetAIGoalPostionY() const { return goalAIPostionY; }

  // ---- game end, pause and continue
  void ShowSaveMe();
  void WatchVideo();
  void CancelSaveMe();
  void SaveMeCallBack();
  void GameOver();
  void GameOverReplay();
  void GameOverMenu();
  void PauseGame();
  void PauseResume();
  void PauseReplay();
  void PauseMenu();
  void ShowAd();
  void LoadScene(int index);

  // ---- battle outcome
  void ShowBattleResult();
  void RiavlGameOver();
  void BattleWin();
  void BattleLose();
  void BattleWinner(int maxCombo);
  void ShowDraw();
  void UpAiSocre(int amount, float delay);
  engine::Routine InitializeAiGoalObj(float delay);
  void CheckNetWork();
  void ShowNoNetwork();
  void BattleWarning();
  void BattleWarningResume();
  void BattleMenu();

private:
  /// Saves the balance and the statistics as leaving through the pause menu does.
  void SaveAsLeaving();
  /// One side of the battle display: name, whistles, avatar and wins.
  void ShowBattleSide(const Player& p, bool rival);
  void ShowFinalScores(engine::Color32 headline);
  void SetTimeText(float shown);
  void OpenLoading(int scene);
};
