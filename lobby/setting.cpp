#include "lobby/setting.h"

#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "persistence/game_data.h"

using namespace engine;

namespace {

// Knob positions in their switch, canvas units.
constexpr float MusicOnX = 240, MusicOffX = 120;
constexpr float SoundOnX = 240, SoundOffX = 120;
constexpr float VibrateOnX = 280, VibrateOffX = 160;
constexpr float KnobY = 20;

SoundManage* Sound() { return SoundManage::Instance; }

void ShortClick() {
  if (Sound()) Sound()->PlayEffect(Sound()->btnShortClick);
}

} // namespace

void Setting::Start() {
  InitMusic();
  InitSound();
  InitVibrate();
}

void Setting::Draw(RectTransform* block, bool isOn, float xOn, float xOff) {
  if (!block) return;
  block->anchoredPosition = {isOn ? xOn : xOff, KnobY};
  if (auto* image = block->gameObject()->GetComponent<UIImage>()) image->sprite = isOn ? on : off;
}

void Setting::InitMusic() {
  Draw(musicBlock, GlobalVariable::musicStatus, MusicOnX, MusicOffX);
  if (Sound()) Sound()->TurnOnOrOffMusic(GlobalVariable::musicStatus);
}

void Setting::InitSound() { Draw(soundBlock, GlobalVariable::soundStatus, SoundOnX, SoundOffX); }

void Setting::InitVibrate() {
  Draw(vibrateBlock, GlobalVariable::vibrateStatus, VibrateOnX, VibrateOffX);
}

// A tap on a switch: the click first (so switching sound off still clicks), then the flip, the
// redraw and the save.
void Setting::Flip(bool& status, void (Setting::*redraw)(), const char* key) {
  ShortClick();
  status = !status;
  (this->*redraw)();
  GameData::SetBool(key, status);
  GameData::Save(false);
}

void Setting::TurnOnOrOffMusic() {
  Flip(GlobalVariable::musicStatus, &Setting::InitMusic, "Music");
  // A lobby that started with music off never started its music; switched on, it is heard now.
  if (GlobalVariable::musicStatus && Sound() && Sound()->musicSource &&
      !Sound()->musicSource->isPlaying())
    Sound()->PlayLobbyBGM();
}

void Setting::TurnOnOrOffSound() {
  Flip(GlobalVariable::soundStatus, &Setting::InitSound, "Sound");
}

void Setting::TurnOnOrOffVibrate() {
  Flip(GlobalVariable::vibrateStatus, &Setting::InitVibrate, "Vibrate");
}

void Setting::Close() {
  if (Sound()) Sound()->PlayEffect(Sound()->btnBack);
}
