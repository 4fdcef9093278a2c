/*
 * Publishing copies shared pointers, not rows, so later edits through the component also show in
 * what the static getters return.
 */
#include "core/product_config.h"

void ProductConfig::Awake() {
  balls = _balls;
  challengeList = _challengeList;
}

const ProductConfig::BallList& ProductConfig::Balls() {
  static const BallList none;
  return balls ? *balls : none;
}

const ProductConfig::ChallengeList& ProductConfig::Challenges() {
  static const ChallengeList none;
  return challengeList ? *challengeList : none;
}
