// The challenge panel of the lobby: the 20 level buttons of this cycle, open or locked, the
// cycle's reward and whether it was received, and the information panel that starts a level.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

/// On the panel: the reward looks, the information panel and the way into the challenge scene.
class Challenge : public engine::Component {
public:
  // ---- set where the panel is built
  engine::GameObject* loading = nullptr;       // the lobby's loading panel
  engine::GameObject* challengeInfo = nullptr; // child "Desc" is a text
  engine::GameObject* icon = nullptr;          // the reward as ball 1's picture
  engine::GameObject* whistle = nullptr;       // the reward as whistles
  engine::GameObject* geted = nullptr;         // the reward of this cycle was received

  void OnEnable() override;
  void ShowChallengeInfo(int levelIndex);
  void PlayChallenge();
  void StartChallenge(int sceneIndex);
  void Close();
};

/// On each level button; the panel is the button's fourth ancestor.
class ChallengeLevelItem : public engine::Component {
public:
  int level = 1;              // set where the panel is built, from 1
  engine::SpritePtr actvie;   // the look of an open level
  engine::SpritePtr unActive; // the look of a locked level
  engine::Button* challengeStart = nullptr;
  engine::Text* levelText = nullptr;

  void Awake() override;
  void Start() override;
  void StartChallenge();
};

/// Builds the hidden panel "challengePanel" on a lobby canvas, with its level buttons Level1 to
/// Level20 and the information panel; scene changes go through the given loading panel.
engine::GameObject* BuildChallengePanel(engine::GameObject* canvas, engine::GameObject* loading);
