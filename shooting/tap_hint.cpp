#include "shooting/tap_hint.h"

#include "core/global_variable.h"
#include "engine/input.h"
#include "engine/preferences.h"

using namespace engine;

void TapHint::Start() {
  const bool seen = PlayerPrefs::GetInt(SeenKey, 0) != 0;
  if (hint) hint->SetActive(!seen);
  clicksAtStart_ = GlobalVariable::gameInfo->totalClick;
  if (seen) SetEnabled(false);
  ShowWords();
}

void TapHint::ShowWords() {
  if (!text) return;
  const char* words = Input::pointerKind() == PointerKind::Mouse ? "Click to hop" : "Tap to hop";
  if (text->text != words) text->text = words;
}

void TapHint::Update() {
  ShowWords();
  // A tap the ball took is counted; the top strip, a pause or a spent clock count nothing.
  if (GlobalVariable::gameInfo->totalClick == clicksAtStart_) return;
  PlayerPrefs::SetInt(SeenKey, 1);
  if (hint) hint->SetActive(false);
  SetEnabled(false);
}
