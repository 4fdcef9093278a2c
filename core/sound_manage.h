// The one place that plays audio: a music source, an effect source and one operation per game
// sound, so callers never handle clips. Survives scene loads; reached through Instance.
#pragma once

#include "engine/audio.h"
#include "engine/object.h"

#include <array>

class SoundManage : public engine::Component {
public:
  using Clip = const engine::AudioClip*;

  static inline SoundManage* Instance = nullptr;

  // Clips, set where the scene is built.
  Clip ban1 = nullptr, ban2 = nullptr;
  Clip ground = nullptr;
  Clip metal1 = nullptr, metal2 = nullptr;
  Clip net1 = nullptr, net2 = nullptr;
  Clip timeUp = nullptr;
  std::array<Clip, 6> tips{};
  Clip shootBall1 = nullptr, shootBall2 = nullptr;
  Clip countDown = nullptr, battleStart = nullptr, battleWin = nullptr, battleLose = nullptr,
       battlePlay = nullptr;
  Clip lobby = nullptr, game = nullptr, matchBattle = nullptr, challenge = nullptr;
  Clip click = nullptr, btnBack = nullptr, btnShortClick = nullptr;
  Clip checkIn = nullptr, machingSuceess = nullptr, nomoney = nullptr, whistle = nullptr,
       boom = nullptr;
  Clip challengeSuccess = nullptr, challengeFail = nullptr;
  Clip unlockNewBallForHomePage = nullptr, unlockNewBallForGame = nullptr;
  engine::AudioSource* musicSource = nullptr;
  engine::AudioSource* effectSource = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Music: a request for the music already playing never restarts it.
  void PlayBGM(Clip clip);
  void PlayLobbyBGM() { PlayBGM(lobby); }
  void PlayGameBGM() { PlayBGM(game); }
  void PlayMatchBGM() { PlayBGM(matchBattle); }
  void PlayChallengeBGM() { PlayBGM(challenge); }
  void StopBGM();
  void PauseBGM();
  void RePlayBGM();
  /// Silences or restores the music by volume; it keeps playing either way.
  void TurnOnOrOffMusic(bool isOn);

  // Effects: each plays once over whatever sounds, only while sound is switched on.
  void PlayEffect(Clip clip);
  void HitBan() { PlayEffect(Pick(ban1, ban2)); }
  void HitGround() { PlayEffect(ground); }
  void HitMetal() { PlayEffect(Pick(metal1, metal2)); }
  void HitNet() { PlayEffect(Pick(net1, net2)); }
  void ShootBall() { PlayEffect(Pick(shootBall1, shootBall2)); }
  void PlayTips();
  void BallBoom() { PlayEffect(boom); }
  void Whistle() { PlayEffect(whistle); }
  void TimeUp() { PlayEffect(timeUp); }
  void CountDown() { PlayEffect(countDown); }
  void BattleStart() { PlayEffect(battleStart); }
  void BattlePlay() { PlayEffect(battlePlay); }
  void BattleWin() { PlayEffect(battleWin); }
  void BattleLose() { PlayEffect(battleLose); }
  void ChallengeSuccess() { PlayEffect(challengeSuccess); }
  void ChallengeFail() { PlayEffect(challengeFail); }
  void UnlockBall(bool isGame) {
    PlayEffect(isGame ? unlockNewBallForGame : unlockNewBallForHomePage);
  }
  void BtnClick() { PlayEffect(click); }
  void BtnShortClick() { PlayEffect(btnShortClick); }
  void BtnBack() { PlayEffect(btnBack); }
  void NoMoney() { PlayEffect(nomoney); }
  void CheckIn() { PlayEffect(checkIn); }
  void MachingSuccess() { PlayEffect(machingSuceess); }

  /// Makes the service's object with every clip and both sources; a second one destroys itself
  /// when it wakes, so each scene can place one.
  static engine::GameObject* CreateInScene();

private:
  static Clip Pick(Clip first, Clip second);
};
