// One entry of the ball shop, made from the "UI/BallItem" template: the ball's picture, price,
// unlock condition and progress, and the button that fits its state (buy, use, in use, try).
#pragma once

#include "core/events_manage.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"

class ShopItem : public engine::Component {
public:
  // Looked up among the template's children when the entry is made.
  engine::Button* unlock = nullptr;          // "Button/Get": buy
  engine::Text* ballPrice = nullptr;         // "Button/Get/Price"
  engine::Button* use = nullptr;             // "Button/Use": put in use
  engine::Button* trial = nullptr;           // "Button/Trial": try after a video
  engine::GameObject* choose = nullptr;      // "Button/Choose": the ball in use, no action
  engine::Text* ballDesc = nullptr;          // "Condition/ConditionDesc"
  engine::Text* conditionProgress = nullptr; // "Condition/Progress/ProgressText"
  engine::UIImage* ballIcon = nullptr;       // "Icon"
  // Set in the template: the trial button's look on the ball under trial and on the others.
  engine::SpritePtr trialOk, trialLock;
  int index = 0; // the ball's catalogue index, set by the shop right after the entry is made

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { Init(); }

  void Init();
  void InitBallStatus();
  void RefreshBall(const EventData& data);
  /// The one click handler, by the name of the clicked child: "Get", "Use" or "Trial".
  void BtnOnClick(engine::GameObject* btnObject);

private:
  void Buy();
  void Use();
  void Trial();
  bool initialized_ = false; // Init has run
};
