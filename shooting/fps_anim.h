// A frame animation on an interface image: shows a list of pictures one after another at a
// fixed rate, forward or backward, once or in a loop.
#pragma once

#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"

#include <vector>

class FPSContorlAnim : public engine::Component {
public:
  std::vector<engine::SpritePtr> SpriteFrames; // in playing order
  float FPS = 5;                               // frames per second
  bool Loop = false;                           // start again at the other end instead of stopping
  bool IsPlaying = false;
  bool Foward = true;    // true plays from the first frame to the last
  bool AutoPlay = false; // kept for the scenes that set it; nothing depends on it
  int mCurFrame = 0;
  float mDelta = 0; // seconds gathered toward the next frame
  engine::UIImage* ImageSource = nullptr;

  int FrameCount() const { return int(SpriteFrames.size()); }

  void Play();
  void PlayReverse();
  void Pause();
  void Resume();
  void Stop();
  void Rewind();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

private:
  void SetSprite(int idx);
};
