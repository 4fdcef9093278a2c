// The receiver of the host's callbacks: routes every rewarded-video result by its tag to the
// feature that asked for it, reports it to analytics, and counts the free gift's time down.
// Survives scene loads; the host reaches it by its object's name.
#pragma once

#include "engine/object.h"

#include <functional>
#include <string>

class EventListener : public engine::Component {
public:
  static inline EventListener* Instance = nullptr;
  static constexpr const char* ObjectName = "EventListener";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, const std::string& argument) override;

  void VideoRewardResult(const std::string& msg);
  void FreeGiftTime();

  /// A scene that offers a rewarded video hands its reward over here while it lives: the result
  /// with this tag runs `reward`. `owner` names who set it, so that only its own handler is
  /// cleared when it goes (a new scene may already have set the next one).
  static void SetVideoReward(const std::string& tag, const void* owner,
                             std::function<void()> reward);
  static void ClearVideoReward(const std::string& tag, const void* owner);

  /// Makes the receiver's object; a second one destroys itself when it wakes.
  static engine::GameObject* CreateInScene();

private:
  /// Runs the reward a scene set for this tag; false when no scene has set one.
  static bool GiveVideoReward(const std::string& tag);
};
