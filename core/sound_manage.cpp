/*
 * Plays music on one looping source and effects as one-shots on another, so starting an effect
 * leaves the music alone. The two switches work differently: music is muted by volume and keeps
 * its place, while an effect asked for with sound off is dropped for good. CreateInScene builds
 * the object and fills in its clips and sources; while a source is null, the methods that use it
 * do nothing.
 */
#include "core/sound_manage.h"

#include "core/global_variable.h"
#include "engine/random.h"

using namespace engine;

void SoundManage::Awake() { ClaimSingleInstance(Instance, this); }

void SoundManage::OnDestroy() {
  // A duplicate that was turned away is destroyed too, and must not clear the pointer to the one
  // in service.
  if (Instance == this) Instance = nullptr;
}

SoundManage::Clip SoundManage::Pick(Clip first, Clip second) {
  return Random::Int(0, 1) == 0 ? first : second;
}

void SoundManage::PlayBGM(Clip clip) {
  if (!musicSource) return;
  if (musicSource->isPlaying()) {
    if (musicSource->playingClip() == clip) return;
    StopBGM();
  }
  musicSource->clip = clip;
  musicSource->Play();
}

void SoundManage::StopBGM() {
  if (musicSource && musicSource->isPlaying()) musicSource->Stop();
}

void SoundManage::PauseBGM() {
  if (musicSource && musicSource->isPlaying()) musicSource->Pause();
}

void SoundManage::RePlayBGM() {
  if (!musicSource || musicSource->isPlaying()) return;
  // A paused source carries on from where it was; a stopped one starts over.
  if (musicSource->isPaused())
    musicSource->UnPause();
  else
    musicSource->Play();
}

void SoundManage::TurnOnOrOffMusic(bool isOn) {
  if (musicSource) musicSource->SetVolume(isOn ? 1.0f : 0.0f);
}

void SoundManage::PlayEffect(Clip clip) {
  // The switch is read at each request, so turning sound off stops later effects from starting;
  // this check does not cut off one already sounding.
  if (!GlobalVariable::soundStatus || !clip || !effectSource) return;
  effectSource->PlayOneShot(*clip);
}

void SoundManage::PlayTips() { PlayEffect(tips[size_t(Random::Int(0, 5))]); }

GameObject* SoundManage::CreateInScene() {
  GameObject* o = GameObject::Create("SoundManage");
  auto* s = o->AddComponent<SoundManage>();
  auto clip = [](const char* name) { return Clips::Get(name); };
  s->ban1 = clip("ban1");
  s->ban2 = clip("ban2");
  s->ground = clip("ground");
  s->metal1 = clip("metal1");
  s->metal2 = clip("metal2");
  s->net1 = clip("net1");
  s->net2 = clip("net2");
  s->timeUp = clip("timeUp");
  // Asks for tips0 to tips5, one for each slot of the array.
  for (int i = 0; i < 6; ++i)
    s->tips[size_t(i)] = Clips::Get("tips" + std::to_string(i));
  s->shootBall1 = clip("shootBall1");
  s->shootBall2 = clip("shootBall2");
  s->countDown = clip("countDown");
  s->battleStart = clip("battleStart");
  s->battleWin = clip("battleWin");
  s->battleLose = clip("battleLose");
  s->battlePlay = clip("battlePlay");
  s->lobby = clip("lobby");
  s->game = clip("game");
  s->matchBattle = clip("matchBattle");
  s->challenge = clip("challenge");
  s->click = clip("click");
  s->btnBack = clip("btnBack");
  s->btnShortClick = clip("btnShortClick");
  s->checkIn = clip("checkIn");
  s->machingSuceess = clip("machingSuceess");
  s->nomoney = clip("nomoney");
  s->whistle = clip("whistle");
  s->boom = clip("boom");
  s->challengeSuccess = clip("challengeSuccess");
  s->challengeFail = clip("challengeFail");
  s->unlockNewBallForHomePage = clip("unlockNewBallForHomePage");
  s->unlockNewBallForGame = clip("unlockNewBallForGame");
  s->musicSource = o->AddComponent<AudioSource>();
  s->musicSource->loop = true;
  // Music that is switched off starts at volume 0 but can still be played, so TurnOnOrOffMusic
  // need only raise the volume.
  s->musicSource->volume = GlobalVariable::musicStatus ? 1.0f : 0.0f;
  s->effectSource = o->AddComponent<AudioSource>();
  return o;
}
