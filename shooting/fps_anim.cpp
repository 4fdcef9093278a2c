#include "shooting/fps_anim.h"

#include "engine/log.h"
#include "engine/time.h"

using namespace engine;

void FPSContorlAnim::Awake() { ImageSource = gameObject()->GetComponent<UIImage>(); }

// Showing the object again restarts playback forward, from wherever the frame index stands.
void FPSContorlAnim::OnEnable() {
  IsPlaying = true;
  Foward = true;
}

void FPSContorlAnim::Play() {
  IsPlaying = true;
  Foward = true;
}

void FPSContorlAnim::PlayReverse() {
  IsPlaying = true;
  Foward = false;
}

void FPSContorlAnim::Pause() { IsPlaying = false; }
void FPSContorlAnim::Resume() { IsPlaying = true; }

void FPSContorlAnim::Stop() {
  mCurFrame = 0;
  SetSprite(0);
  IsPlaying = false;
}

void FPSContorlAnim::Rewind() {
  mCurFrame = 0;
  SetSprite(0);
  IsPlaying = true;
  Foward = true;
}

void FPSContorlAnim::SetSprite(int idx) {
  // An empty list is a valid setup (nothing to show yet), not a fault.
  if (idx < 0 || idx >= FrameCount()) return;
  if (!ImageSource) {
    Debug::LogWarning("FPSContorlAnim on " + gameObject()->name +
                      " needs a UIImage on the same object");
    return;
  }
  ImageSource->sprite = SpriteFrames[size_t(idx)];
  ImageSource->SetNativeSize();
}

void FPSContorlAnim::Update() {
  if (!IsPlaying || FrameCount() == 0) return;
  // Scaled time: a paused game holds the animation too.
  mDelta += Time::deltaTime;
  if (!(mDelta > 1.0f / FPS)) return;
  mCurFrame += Foward ? 1 : -1;
  mDelta = 0; // the remainder is dropped, so a slow frame never skips a picture

  if (mCurFrame >= FrameCount()) {
    mCurFrame = 0;
    SetSprite(0);
    if (!Loop) {
      IsPlaying = false;
      gameObject()->SetActive(false);
    }
  } else if (mCurFrame < 0) {
    if (Loop) {
      mCurFrame = FrameCount() - 1;
      SetSprite(mCurFrame);
    } else {
      // Stays below zero, so a Resume keeps stepping down without showing anything until a
      // Stop or a Rewind puts it back on frame 0.
      IsPlaying = false;
    }
  } else {
    SetSprite(mCurFrame);
  }
}
