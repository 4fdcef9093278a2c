// The catalogue: the balls a player can own and the challenge levels. Rows are authored content
// set on the component where a scene is built; creating the component publishes them to the
// static lists every other part of the game reads by index.
#pragma once

#include "engine/object.h"
#include "engine/texture.h"

#include <memory>
#include <string>
#include <vector>

enum class UnlockCondition : int32_t {
  NONE = 0,
  COMBO = 1,
  SCORE = 2,
  TOTALSCORE = 3,
  LOGIN = 4,
  WHISTLE = 5,
  PLAYGAME = 6,
  BATTLEGAME = 7,
  BATTLEWIN = 8,
  BATTLELOSE = 9,
  CLICK = 10,
  CHALLENGES = 11,
  TRIALTIME = 12,
  TRIALNUM = 13,
  SAVEME = 14,
  SAMESCORE = 15,
};
inline constexpr int UnlockConditionCount = 16;

enum class ChallengeLevelType : int32_t {
  SCORE_TIME = 0,
  PREFECT_TIMES = 1,
  WHISTLE_MOVE = 2,
  LINE = 3
};

class ProductConfig : public engine::Component {
public:
  struct BallProperty {
    int unlockPrice = 0; // whistles; -1: not for sale
    UnlockCondition condition = UnlockCondition::NONE;
    int unlockNum = 0;
    std::string unlockDesc;
    std::string effectName; // "BallEffect/" + this; empty: no effects
    engine::SpritePtr ballIcon;
  };

  struct ChallengeLevelProperty {
    ChallengeLevelType challengeType = ChallengeLevelType::SCORE_TIME;
    std::string desc;
    int time = 0; // seconds; 0 or less: no clock
    int totalScore = 0;
    int shootTimes = 0;
    int perfectTimes = 0;
    int life = 0;
    int whistle = 0;
    bool isMove = false;
    bool isObstacle = false;
    bool isReverse = false;
    bool isOverturn = false;
    bool isLean = false;
  };

  using BallList = std::vector<BallProperty>;
  using ChallengeList = std::vector<ChallengeLevelProperty>;

  std::shared_ptr<BallList> _balls = std::make_shared<BallList>();
  std::shared_ptr<ChallengeList> _challengeList = std::make_shared<ChallengeList>();

  // The published lists: the same objects as the instance's, kept after its scene is gone.
  static inline std::shared_ptr<BallList> balls;
  static inline std::shared_ptr<ChallengeList> challengeList;

  void Awake() override;

  /// The published ball rows, or an empty list before any catalogue was created.
  static const BallList& Balls();
  static const ChallengeList& Challenges();
};
