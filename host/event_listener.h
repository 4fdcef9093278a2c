// The receiver of the host's callbacks: routes every rewarded-video result by its tag to the
// feature that asked for it, reports it to analytics, and counts the free gift's time down.
// Survives scene loads; the host reaches it by its object's name.
#pragma once

#include "engine/object.h"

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

  /// Makes the receiver's object; a second one destroys itself when it wakes.
  static engine::GameObject* CreateInScene();
};
