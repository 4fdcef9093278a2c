// The process-wide game state that every scene reads and changes. It lives as long as the
// process and is not saved as a whole: the code that owns a value writes it under its own key.
#pragma once

#include "core/records.h"

#include <array>
#include <memory>
#include <string>

class GlobalVariable {
public:
  GlobalVariable() = delete;

  static inline float scaleY = 0; // screen height in pixels / 1920; sizes the ball's tap area

  // The player's switches, loaded from the save file at lobby start.
  static inline bool soundStatus = true;
  static inline bool musicStatus = true;
  static inline bool vibrateStatus = true;
  static inline bool adStatus = true; // banners and interstitials may be shown

  static inline bool isGameOver = false;
  static inline bool isChallengeOver = false;

  // Shared with the save store, which holds records by reference: a change made here is what
  // the next save writes. Empty until the lobby has loaded them.
  static inline std::shared_ptr<Player> currentPlayer;
  static inline std::shared_ptr<Player> battlePlayer; // the opponent; never saved
  static inline std::shared_ptr<GameInfoModel> gameInfo;

  static inline bool isBattle = false;
  static inline bool isBattleOver = false;
  static inline bool callBackForChallenge = false;

  static inline int freeGiftTime = 180; // seconds until the free gift; not saved
  static inline int todayGiftIndex = 0;
  static inline int trialBallIndex = 0; // 0: no ball on trial (ball 0 is always owned)
  static inline int trialVideoTempIndex = 0;
  static inline int playerChallengeIndex = 1; // highest level open this cycle, from 1
  static inline int challengeCurrentIndex = 1;
  static inline int challengeDays = 0;
  static inline int gameOverAd = 20; // percent chance that the next game end shows an advert

  /// Opponent names for when the name service gives none.
  static const std::array<std::string, 14> localName;

  /// Puts every field back to its value at process start.
  static void ResetForTests();
};
