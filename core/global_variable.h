// The process-wide game state that every scene reads and changes. It lives as long as the
// process and is not saved as a whole: the code that owns a value writes it under its own key.
#pragma once

#include "core/records.h"

#include <array>
#include <memory>
#include <string>

// Every value with its start value, in one place: a reset is `state = {}`, so no second list
// of defaults can drift from this one. The game reads and writes the names below.
struct GlobalState {
  float scaleY = 0;
  bool soundStatus = true, musicStatus = true, vibrateStatus = true, adStatus = true;
  bool isGameOver = false, isChallengeOver = false;
  std::shared_ptr<Player> currentPlayer, battlePlayer;
  std::shared_ptr<GameInfoModel> gameInfo;
  bool isBattle = false, isBattleOver = false, callBackForChallenge = false;
  int freeGiftTime = 180, todayGiftIndex = 0, trialBallIndex = 0, trialVideoTempIndex = 0;
  int playerChallengeIndex = 1, challengeCurrentIndex = 1, challengeDays = 0, gameOverAd = 20;
};

class GlobalVariable {
  static inline GlobalState state;

public:
  GlobalVariable() = delete;

  static inline float& scaleY = state.scaleY; // screen height in pixels / 1920; the tap area

  // The player's switches, loaded from the save file at lobby start.
  static inline bool& soundStatus = state.soundStatus;
  static inline bool& musicStatus = state.musicStatus;
  static inline bool& vibrateStatus = state.vibrateStatus;
  static inline bool& adStatus = state.adStatus; // banners and interstitials may be shown

  static inline bool& isGameOver = state.isGameOver;
  static inline bool& isChallengeOver = state.isChallengeOver;

  // Shared with the save store, which holds records by reference: a change made here is what
  // the next save writes. Empty until the lobby has loaded them.
  static inline std::shared_ptr<Player>& currentPlayer = state.currentPlayer;
  static inline std::shared_ptr<Player>& battlePlayer = state.battlePlayer; // never saved
  static inline std::shared_ptr<GameInfoModel>& gameInfo = state.gameInfo;

  static inline bool& isBattle = state.isBattle;
  static inline bool& isBattleOver = state.isBattleOver;
  static inline bool& callBackForChallenge = state.callBackForChallenge;

  static inline int& freeGiftTime = state.freeGiftTime; // seconds until the free gift; not saved
  static inline int& todayGiftIndex = state.todayGiftIndex;
  static inline int& trialBallIndex = state.trialBallIndex; // 0: none (ball 0 is always owned)
  static inline int& trialVideoTempIndex = state.trialVideoTempIndex;
  static inline int& playerChallengeIndex = state.playerChallengeIndex; // highest open, from 1
  static inline int& challengeCurrentIndex = state.challengeCurrentIndex;
  static inline int& challengeDays = state.challengeDays;
  static inline int& gameOverAd = state.gameOverAd; // % chance that a game end shows an advert

  /// Opponent names for when the name service gives none.
  static const std::array<std::string, 14> localName;

  /// Puts every value back to its start value.
  static void ResetForTests() { state = {}; }
};
