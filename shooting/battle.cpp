// The battle's outcome: decided as soon as one side's clock is out and the scores settle it.
#include "core/events_manage.h"
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "court/hoop.h"
#include "engine/random.h"
#include "engine/tween_targets.h"
#include "host/function_interface.h"
#include "hud/loading.h"
#include "persistence/game_data.h"
#include "persistence/util.h"
#include "shooting/bola.h"
#include "shooting/gm.h"

using namespace engine;

namespace {

// A null badge is ignored. The badge is activated before the tween starts, and it grows from the
// scale it already has; MakeBadge leaves it at zero.
void PopIn(GameObject* badge) {
  if (!badge) return;
  badge->SetActive(true);
  DOScale(badge->transform(), 1.0f, 0.3f)->SetEase(Ease::InBounce);
}

// Gives null when the parent, the child or its Text is absent, so callers test the result before
// they write. A path such as "Card/FinalScores" reaches a nested child, and its names must match
// those used in BuildBattleParts.
Text* ChildText(GameObject* parent, const char* path) {
  GameObject* o = parent ? parent->Find(path) : nullptr;
  return o ? o->GetComponent<Text>() : nullptr;
}

// The result's headline: gold for a win, a cooler red for a loss, plain white for a draw.
constexpr Color32 WinColour{255, 214, 90, 255};
constexpr Color32 LoseColour{255, 120, 110, 255};
constexpr Color32 DrawColour{235, 235, 250, 255};

} // namespace

// Runs when the player's clock is out. The badge comes first because its active state is what
// RiavlGameOver and UpAiSocre later read as "the player has finished".
void GM::ShowBattleResult() {
  PopIn(player1Out);
  GameData::Set("GameInfo", GlobalVariable::gameInfo);
  // A tie is taken out first, so the comparisons below deal only with unequal scores. At 8 : 8
  // with the rival still playing, ShowDraw returns at once and the battle stays open.
  if (score == aiScore) {
    ShowDraw();
    return;
  }
  if (rivalIsDown) {
    if (score > aiScore)
      BattleWin();
    else
      BattleLose();
  } else if (score > aiScore) {
    // Leading is not yet winning: at 12 : 9 the rival may still pass. UpAiSocre then turns the
    // wait into a loss, or RiavlGameOver turns it into a win.
    if (battleWait) battleWait->SetActive(true);
  } else {
    // The player has no hops left and the rival's baskets only add to aiScore, so being behind is
    // final even while the rival plays on.
    BattleLose();
  }
}

// Sets rivalIsDown before anything else, since ShowDraw refuses to act without it. A rival who is
// behind loses at once, even if the player's clock still runs; a tie counts as a draw only when
// the player is out too. A rival in front leaves the result open here.
void GM::RiavlGameOver() {
  rivalIsDown = true;
  PopIn(player2Out);
  if (aiScore < score)
    BattleWin();
  else if (aiScore == score && player1Out && player1Out->activeSelf())
    ShowDraw();
}

void GM::BattleWin() {
  if (battleResultPanel) battleResultPanel->SetActive(true);
  if (Text* t = ChildText(battleResultPanel, "ResultDesc")) t->text = "YOU WIN";
  ShowFinalScores(WinColour);
  result = "win";
  for (const char* child : {"Icon", "P"})
    if (GameObject* o = battleResultPanel ? battleResultPanel->Find(child) : nullptr)
      o->SetActive(true);
  // Stops both sides: Bola::Update takes no more taps and BolaAI::Update returns early.
  GlobalVariable::isBattleOver = true;
  auto& info = *GlobalVariable::gameInfo;
  // These counters must be raised before BattleWinner, which stores and saves GameInfo for the
  // win.
  SaturatingAdd(info.totalPvPWins, 1);
  SaturatingAdd(info.totalPvPTimes, 1);
  SaturatingAdd(info.totalPlayTimes, 1);
  if (SoundManage::Instance) SoundManage::Instance->BattleWin();
  Bola* ball = playerBall ? playerBall->GetComponent<Bola>() : nullptr;
  BattleWinner(ball ? ball->GetMaxCombo() : 0);
}

void GM::BattleLose() {
  if (battleResultPanel) battleResultPanel->SetActive(true);
  if (Text* t = ChildText(battleResultPanel, "ResultDesc")) t->text = "YOU LOSE";
  ShowFinalScores(LoseColour);
  result = "lose";
  GlobalVariable::isBattleOver = true;
  auto& info = *GlobalVariable::gameInfo;
  SaturatingAdd(info.totalPvPLose, 1);
  SaturatingAdd(info.totalPvPTimes, 1);
  SaturatingAdd(info.totalPlayTimes, 1);
  if (SoundManage::Instance) SoundManage::Instance->BattleLose();
  // A loss has no reward step, so it stores and saves its own counters here.
  GameData::Set("GameInfo", GlobalVariable::gameInfo);
  GameData::Save(false);
}

// Pays ten whistles for each step of the longest perfect chain. A chain of 4 pays 40 and shows
// "+10 (x4)"; with no perfect basket the factor is raised to 1, so a win pays at least 10.
void GM::BattleWinner(int maxCombo) {
  if (maxCombo == 0) maxCombo = 1;
  const std::string combo = std::to_string(maxCombo);
  if (Text* t = ChildText(battleResultPanel, "P/Text")) t->text = "x " + combo;
  if (Text* t = ChildText(battleResultPanel, "Icon/Text"))
    t->text = "+10 <color=#00FF00>(x" + combo + ")</color>";
  Invoke("ShowAd", 2.0f, [this] { ShowAd(); });
  auto& player = *GlobalVariable::currentPlayer;
  SaturatingAdd(player.playerWhistle, maxCombo * 10);
  EventsManage::GetInstance().TriigerEvent(EventsKey::RefreshPlayerInfo, EventData());
  // Raised before the score is submitted and the player is stored, so both include this win.
  SaturatingAdd(player.playerWins, 1);
  FunctionInterface::SubmitScoreByVs(player.playerWins);
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Set("GameInfo", GlobalVariable::gameInfo);
  GameData::Save(false);
  // The display shows the new wins and whistles at once, not only in the next battle.
  ShowBattleSide(player, false);
}

void GM::ShowFinalScores(Color32 headline) {
  if (Text* t = ChildText(battleResultPanel, "ResultDesc")) t->color = headline;
  if (Text* t = ChildText(battleResultPanel, "Card/FinalScores"))
    t->text = std::to_string(score) + " : " + std::to_string(aiScore);
}

void GM::ShowDraw() {
  // Both clocks out with equal scores decides nothing and saves nothing; the panel says so and
  // offers the way back to the menu, so the player is never left without one.
  if (!rivalIsDown) return; // the rival may still score
  if (battleResultPanel) battleResultPanel->SetActive(true);
  if (Text* t = ChildText(battleResultPanel, "ResultDesc")) t->text = "DRAW";
  ShowFinalScores(DrawColour);
  result = "draw";
  GlobalVariable::isBattleOver = true;
}

void GM::UpAiSocre(int amount, float delay) {
  aiScore += amount;
  if (battlePlayer2Score) battlePlayer2Score->text = std::to_string(aiScore);
  StartCoroutine(InitializeAiGoalObj(delay));
  const bool resultShowing = battleResultPanel && battleResultPanel->activeSelf();
  // With the player out, the rival's first basket that takes the lead ends the battle: at 12 : 11
  // a two-point basket makes 13 and the player loses, while 12 : 12 stays open. The panel check
  // keeps a late basket from booking a loss on top of a result already shown.
  if (!resultShowing && player1Out && player1Out->activeSelf() && score < aiScore) BattleLose();
}

// Until the delay has passed, goalAIPostionY keeps the height of the hoop just scored in.
Routine GM::InitializeAiGoalObj(float delay) {
  co_await WaitForSeconds(delay);
  goalAIPostionY = StepToNextHoop(aiGoalObj, curAiGoal, yRange);
}

void GM::CheckNetWork() {
  if (Util::GetNewWorkStatus()) return;
  // Ends the battle with no winner: result and the win and loss counters stay as they were.
  GlobalVariable::isBattleOver = true;
  ShowNoNetwork();
}

void GM::ShowNoNetwork() {
  if (SoundManage::Instance) SoundManage::Instance->BtnClick();
  if (battleNoNetwork) battleNoNetwork->SetActive(true);
}

void GM::BattleWarning() {
  if (SoundManage::Instance) SoundManage::Instance->BtnClick();
  if (battleWarning) battleWarning->SetActive(true);
}

void GM::BattleWarningResume() {
  if (SoundManage::Instance) SoundManage::Instance->BtnBack();
  if (battleWarning) battleWarning->SetActive(false);
}

// Serves both the leave warning and the lost-connection panel. It books no win or loss.
void GM::BattleMenu() {
  if (SoundManage::Instance) SoundManage::Instance->BtnClick();
  if (battleWarning) battleWarning->SetActive(false);
  OpenLoading(0);
}
