/*
 * Runs one round of the game, single or battle: the shrinking clock, the score, the hoops and the
 * panels that pause or end it. Awake fits the court to the screen and Start resets the round, then
 * Update counts the clock down each frame. UpScore adds points and starts InitializeGoalObj, which
 * may shorten the clock, refills it and moves play to the next hoop. Update does not end the round
 * at zero, it just stops counting; ShowSaveMe and GameOver do the ending. Records change in memory
 * during play and are written by SaveRecords.
 */
#include "shooting/gm.h"

#include "core/events_manage.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "court/court_fit.h"
#include "court/hoop.h"
#include "engine/compat.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween_targets.h"
#include "host/function_interface.h"
#include "hud/loading.h"
#include "hud/scene_common.h"
#include "hud/tips.h"
#include "persistence/game_data.h"
#include "shooting/bola.h"

#include <charconv>
#include <cmath>

using namespace engine;

namespace {

// Instance may be null, so callers test the result before using it.
SoundManage* Sound() { return SoundManage::Instance; }

// Both records are handed to GameData before the save, so a change made after this call waits for
// the next one.
void SaveRecords() {
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Set("GameInfo", GlobalVariable::gameInfo);
  GameData::Save(false);
}

} // namespace

// ---------------------------------------------------------------- screen fit

void GM::GetBgScale() {
  // The casts matter: as whole numbers, 1080 / 1920 would be 0.
  const CourtShape shape = ShapeOfScreen(float(Screen::width) / float(Screen::height));
  blockScaleXValue = shape.hoopX;
  bgScaleXValue = shape.bgScaleX;
}

void GM::ScreenScale() {
  // 1 on a screen 1920 pixels high, 1.25 on one of 2400.
  GlobalVariable::scaleY = float(Screen::height) / 1920.0f;
  GetBgScale();
  ScaleBackground(gameBg, bgScaleXValue, float(Screen::width) / float(Screen::height));
  // Hoop 0 of each side goes to +x and hoop 1 to -x, at height 0 until the round places them.
  for (int i = 0; i < 2; ++i) {
    const float x = i == 0 ? blockScaleXValue : -blockScaleXValue;
    if (goalObj[size_t(i)]) goalObj[size_t(i)]->transform().SetPosition({x, 0, 0});
    if (aiGoalObj[size_t(i)]) aiGoalObj[size_t(i)]->transform().SetPosition({x, 0, 0});
  }
  gm = this;
  playerBall = GameObject::FindWithTag("Player");
}

void GM::Awake() {
  ScreenScale();
  scenes::JoinScene(this, "main", "Game", &GM::SaveMeCallBack);
}

void GM::OnDestroy() {
  scenes::LeaveScene(this, "Game");
  // On a reload the next manager may already have set gm; clearing it without this test would drop
  // the new pointer.
  if (gm == this) gm = nullptr;
}

// ---------------------------------------------------------------- game start

void GM::Start() {
  FunctionInterface::ShowBanner();
  // A scene left while paused would otherwise start frozen.
  if (Time::timeScale < 1) Time::timeScale = 1;
  auto& player = GlobalVariable::currentPlayer;
  const auto& balls = ProductConfig::Balls();
  if (GlobalVariable::isBattle) {
    SetActiveIfAny(normalMode, false);
    SetActiveIfAny(battleMode, true);
    ShowBattleSide(*player, false);
    // With no rival set, a default Player stands in, so the lines below need no null check.
    const Player rival = GlobalVariable::battlePlayer ? *GlobalVariable::battlePlayer : Player{};
    Debug::Log("GlobalVariable.battlePlayer.playerName==>" + rival.playerName);
    ShowBattleSide(rival, true);
    // Draws of 0 to 4 give the rival a random ball; otherwise it keeps the sprite it has.
    if (Random::Int(0, 9) <= 4 && !balls.empty() && aiBall)
      aiBall->sprite = balls[size_t(Random::Int(0, int(balls.size()) - 1))].ballIcon;
    rivalIsDown = false;
    if (Sound()) Sound()->BattlePlay();
    // Checks at once and then every 5 seconds, until GameOverMenu cancels it by this same name.
    InvokeRepeating("CheckNetWork", 0, 5, [this] { CheckNetWork(); });
  } else {
    SetActiveIfAny(normalMode, true);
    SetActiveIfAny(battleMode, false);
    SetActiveIfAny(aiGoalObj[0], false);
    SetActiveIfAny(aiGoalObj[1], false);
    if (whistleText) whistleText->text = std::to_string(player->playerWhistle);
  }
  // A trial ball wins over the chosen one: trial 3 with own ball 1 plays ball 3. Index 0 means no
  // trial. An index outside the list leaves the ball's first sprite.
  const int inPlay =
      GlobalVariable::trialBallIndex > 0 ? GlobalVariable::trialBallIndex : player->playerBallIndex;
  if (playerBall && inPlay >= 0 && inPlay < int(balls.size()))
    if (auto* sr = playerBall->GetComponent<SpriteRenderer>())
      sr->sprite = balls[size_t(inPlay)].ballIcon;
  GlobalVariable::isBattleOver = false;
  GlobalVariable::gameInfo->singleScore = 0;
  if (GlobalVariable::musicStatus && Sound()) Sound()->PlayGameBGM();
  GlobalVariable::isGameOver = false;
  GlobalVariable::callBackForChallenge = false;
  score = 0;
  // Keeps the original step, because timeReducePerScore itself climbs as the next threshold. This
  // must come before InitializeGoalObj can raise it.
  tempTimeReducePerScore = timeReducePerScore;
  time = maxTime;
  if (timeTxt) timeTxt->text = ShortestText(std::max(0.0f, maxTime));
  if (timeImg) timeImg->fillAmount = 1;
  // The score is already 0 here, so this first call neither plays the score pop nor shortens the
  // clock.
  StartCoroutine(InitializeGoalObj(0));
  if (GlobalVariable::isBattle) StartCoroutine(InitializeAiGoalObj(0));
}

void GM::ShowBattleSide(const Player& p, bool rival) {
  Text* name = rival ? battlePlayer2Name : battlePlayer1Name;
  Text* whistles = rival ? battlePlayer2Whistle : battlePlayer1Whistle;
  Text* wins = rival ? battlePlayer2Wins : battlePlayer1Wins;
  UIImage* icon = rival ? battlePlayer2Icon : battlePlayer1Icon;
  if (name) name->text = p.playerName;
  if (whistles) whistles->text = std::to_string(p.playerWhistle);
  // An icon index out of range takes the nearest avatar: with eight, 12 shows number 7 and -1
  // shows number 0. The empty test comes first because the clamp needs at least one entry.
  if (icon && !txs.empty())
    icon->sprite = txs[size_t(std::clamp(p.playerIcon, 0, int(txs.size()) - 1))];
  if (wins)
    wins->text = std::string("<color=") + (rival ? "#FF0000" : "#00FF00") + ">" +
                 std::to_string(p.playerWins) + "</color> Wins";
}

// ---------------------------------------------------------------- the clock

// The clock never reads below 0: a clock shrunk past nothing, or the last frame's overshoot,
// shows as 0.
void GM::SetTimeText(float shown) {
  if (timeTxt) timeTxt->text = ClockText(std::max(0.0f, shown));
}

void GM::Update() {
  const bool back = Input::GetKeyDown(KeyCode::Back) || Input::GetKeyDown(KeyCode::F12);
  // Handled before the early returns below, so the back key still works once the clock is empty or
  // the battle is over.
  if (back && !(loading && loading->activeSelf())) {
    if (GlobalVariable::isBattle)
      BattleWarning();
    else
      PauseGame();
  }
  if (GlobalVariable::isBattleOver) return;
  if (time <= 0) {
    if (canvasAnim) canvasAnim->SetBool("timeAlert", false);
    return;
  }
  time -= Time::deltaTime;
  // Happens once per run-out: time was above 0 before the subtraction, and the next frame returns
  // at the test above.
  if (time <= 0 && GlobalVariable::vibrateStatus) Device::Vibrate();
  // With maxTime 8 the alert starts below about 2.67 seconds.
  if (canvasAnim) canvasAnim->SetBool("timeAlert", time < maxTime / 3);
  SetTimeText(time);
  // A clock that has shrunk to nothing reads as empty rather than dividing by zero.
  if (timeImg) timeImg->fillAmount = maxTime > 0 ? time / maxTime : 0;
}

// ---------------------------------------------------------------- hoops, score, pickups

Routine GM::InitializeGoalObj(float delay) {
  if (score > 0 && canvasAnim) canvasAnim->SetTrigger("TambahScore");
  // With 8 seconds, a step of 10 and a reduction of 1, reaching 10 points gives 7 seconds and
  // moves the threshold to 20. A call takes one step at most, even if the score jumped past two
  // thresholds.
  if (float(score) >= timeReducePerScore) {
    maxTime -= timeReduceAmount;
    timeReducePerScore += tempTimeReducePerScore;
  }
  // The clock keeps running down during the wait; the refill, the new score figure and the next
  // hoop all come after it.
  co_await WaitForSeconds(delay);
  time = maxTime;
  if (timeTxt) timeTxt->text = ShortestText(std::max(0.0f, maxTime));
  if (timeImg) timeImg->fillAmount = maxTime > 0 ? 1 : 0;
  Text* shown = GlobalVariable::isBattle ? battlePlayer1Score : scoreTxt;
  if (shown) shown->text = std::to_string(score);
  goalPostionY = StepToNextHoop(goalObj, curGoal, yRange);
}

void GM::UpScore(int amount, float delay) {
  EventsManage::GetInstance().TriigerEvent(EventsKey::GameScoreMessage,
                                           EventData('+' + std::to_string(amount)));
  SaturatingAdd(GlobalVariable::gameInfo->totalScore, amount);
  SaturatingAdd(GlobalVariable::gameInfo->singleScore, amount);
  // The score must be raised before InitializeGoalObj starts, which compares it with the threshold
  // and shows it.
  SaturatingAdd(score, amount);
  if (tambahScoretxt) tambahScoretxt->text = '+' + std::to_string(amount);
  if (!GlobalVariable::isBattle) {
    const int draw = Random::Int(0, 99);
    // A whistle still waiting on the court is left where it is.
    if (draw < 30 && whistle && !whistle->activeSelf()) RefreshWhistle();
  }
  StartCoroutine(InitializeGoalObj(delay));
  // Once the rival is out, the player must be strictly ahead: against 5 points, 5 plays on and 6
  // wins. A result already showing blocks a second win.
  const bool resultShowing = battleResultPanel && battleResultPanel->activeSelf();
  if (GlobalVariable::isBattle && !resultShowing && player2Out && player2Out->activeSelf() &&
      score > aiScore)
    BattleWin();
}

void GM::RefreshWhistle() {
  if (!whistle) return;
  whistle->SetActive(true);
  const float x = Random::Float(-0.3f, 0.31f);
  const float y = Random::Float(-0.75f, 0.76f);
  whistle->transform().SetPosition({x, y, 0});
}

// Changes the counts in memory alone; they are stored at game over or on leaving through the pause
// menu.
void GM::AddWhistle() {
  SaturatingAdd(GlobalVariable::currentPlayer->playerWhistle, 1);
  SaturatingAdd(GlobalVariable::gameInfo->totalWhistle, 1);
  if (whistleText) whistleText->text = std::to_string(GlobalVariable::currentPlayer->playerWhistle);
}

void GM::ShowTip(int index) {
  if (!tips || index < 0 || index >= int(tipsSprite.size())) return;
  PlayTip(tips, tipsSprite[size_t(index)]);
}

void GM::TipsReset() {
  // Scaling to zero hides the badge while leaving its object active.
  if (tips) tips->gameObject()->transform().SetLocalScale({0, 0, 0});
}

void GM::Click(Vec2 postion) {
  if (!clickLight || !parentCanvas) return;
  Vec2 local;
  // The tap arrives in screen coordinates, while the mark is placed in the canvas's own units.
  UI::ScreenPointToLocalPointInRectangle(parentCanvas, postion, Camera::main(), local);
  clickLight->SetActive(true);
  if (auto* rt = clickLight->GetComponent<RectTransform>()) rt->anchoredPosition = local;
}

// ---------------------------------------------------------------- end, pause, continue

void GM::ShowSaveMe() {
  // The offer to continue appears only if a video is ready; otherwise the game ends directly.
  if (FunctionInterface::GetVideoAdStatus())
    SetActiveIfAny(saveMePanel, true);
  else
    GameOver();
}

// "Game" is also the name Awake passes to JoinScene with SaveMeCallBack and OnDestroy passes to
// LeaveScene, so keep the three alike.
void GM::WatchVideo() { FunctionInterface::ShowVideoAD("Game"); }

void GM::CancelSaveMe() {
  if (Sound()) Sound()->BtnBack();
  SetActiveIfAny(saveMePanel, false);
  GameOver();
}

void GM::SaveMeCallBack() {
  SetActiveIfAny(saveMePanel, false);
  if (playerBall)
    if (auto* ball = playerBall->GetComponent<Bola>()) ball->SaveMeReset();
  // Refills to the current, possibly shortened, limit; the score and the next threshold carry on
  // unchanged.
  time = maxTime;
  SaturatingAdd(GlobalVariable::gameInfo->totalSaveMe, 1);
  GlobalVariable::isGameOver = false;
}

void GM::ShowAd() {
  const int r = Random::Int(0, 100);
  // The chance of an ad grows by 10 with each game over that shows none, and falls back to 20
  // after one: two misses in a row raise 20 to 40. It lives in GlobalVariable, so it outlasts a
  // scene reload.
  if (r < GlobalVariable::gameOverAd) {
    if (FunctionInterface::GetVideoAdStatus() && Random::Int(0, 99) < 50)
      FunctionInterface::ShowVideoAD("GameOver");
    else
      FunctionInterface::ShowInterstitialForGamePage();
    GlobalVariable::gameOverAd = 20;
  } else {
    GlobalVariable::gameOverAd += 10;
  }
}

void GM::GameOver() {
  ShowAd();
  SetActiveIfAny(gameOverPanel, true);
  // Found by name: the scene builder renames this text to "Score" and moves it directly under the
  // panel.
  if (gameOverPanel)
    if (GameObject* s = gameOverPanel->Find("Score"))
      if (auto* t = s->GetComponent<Text>()) t->text = std::to_string(score);
  int high = PlayerPrefs::GetInt("highScore", 0);
  // Only a strictly higher score is stored and submitted. The local high is raised too, so the
  // panel shows the new record.
  if (score > high) {
    high = score;
    PlayerPrefs::SetInt("highScore", score);
    FunctionInterface::SubmitScore(score);
  }
  SaturatingAdd(GlobalVariable::gameInfo->totalPlayTimes, 1);
  // Comes after the play count is raised, so the saved record includes this game.
  SaveRecords();
  if (gameOverPanel)
    if (GameObject* h = gameOverPanel->Find("High Score/HighScore"))
      if (auto* t = h->GetComponent<Text>()) t->text = std::to_string(high);
}

void GM::GameOverReplay() {
  if (Sound()) Sound()->BtnShortClick();
  SetActiveIfAny(gameOverPanel, false);
  GlobalVariable::gameInfo->singleScore = 0;
  SceneManager::LoadScene("main");
}

void GM::OpenLoading(int sceneIndex) { Loading::Open(loading, sceneIndex); }

void GM::GameOverMenu() {
  if (Sound()) Sound()->BtnClick();
  SetActiveIfAny(gameOverPanel, false);
  OpenLoading(0);
  // The repeating check is started only in a battle, hence the test.
  if (IsInvoking("CheckNetWork")) CancelInvoke("CheckNetWork");
}

void GM::PauseGame() {
  // Each way out of the pause panel sets this back to 1 first.
  Time::timeScale = 0;
  FunctionInterface::ShowInterstitialForPause();
  if (Sound()) Sound()->BtnClick();
  SetActiveIfAny(pausePanel, true);
}

void GM::PauseResume() {
  Time::timeScale = 1;
  if (Sound()) Sound()->BtnBack();
  SetActiveIfAny(pausePanel, false);
}

// Unlike PauseMenu, this reloads without saving; the totals so far stay in memory.
void GM::PauseReplay() {
  Time::timeScale = 1;
  if (Sound()) Sound()->BtnShortClick();
  SetActiveIfAny(pausePanel, false);
  SceneManager::LoadScene("main");
}

void GM::PauseMenu() {
  Time::timeScale = 1;
  if (Sound()) Sound()->BtnClick();
  SaveAsLeaving();
  SetActiveIfAny(pausePanel, false);
  OpenLoading(0);
}

void GM::SaveAsLeaving() { SaveRecords(); }

void GM::LoadScene(int index) {
  (void)index; // always the game scene again: the only scene this control reloads
  SceneManager::LoadScene("main");
}
