// The desktop host's adverts never get in the way: a pause's interstitial is not restarted by
// more presses, closes with any key once it may, and its close buttons read clearly.
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "host/advertisement.h"
#include "platform/desktop_host.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using platform::DesktopHost;

namespace {

class DesktopAds : public ::testing::Test {
protected:
  testing_support::Harness h{5};
  void SetUp() override {
    HostBridge::SetHost(
        std::make_unique<DesktopHost>(platform::DesktopHostOptions{true, h.dataDir()}));
    h.Load(1);
  }
  ~DesktopAds() override {
    HostBridge::SetHost(std::make_unique<RecordingHost>());
    Advertisement::SetService(nullptr);
  }
  DesktopHost& host() { return *HostBridge::HostAs<DesktopHost>(); }
  GameObject* Find(const char* path) { return GameObject::FindByName("Host")->Find(path); }
  void Frame(bool escape = false) {
    Input::BeginFrame();
    if (escape) Input::InjectKey(KeyCode::Back);
    Engine::Frame(1.0f / 60.0f);
  }
  void Seconds(float s) {
    for (int i = 0; i < int(s * 60 + 0.5f); ++i)
      Frame();
  }
};

TEST_F(DesktopAds, EscapeNeitherRestartsThePauseAdvertNorItsTimerAndClosesItOnceItMay) {
  Frame(true); // pause: the pause panel beneath, the interstitial on top
  ASSERT_TRUE(host().interstitialShown());
  EXPECT_TRUE(GM::gm->pausePanel->activeSelf()) << "the pause panel shows at once beneath";
  Seconds(1.0f);
  Frame(true); // too early to close it: nothing changes, nothing starts again
  EXPECT_TRUE(host().interstitialShown());
  Seconds(0.5f);
  EXPECT_TRUE(UI::IsShown(Find("Interstitial/Close"))) << "the close timer was not restarted";
  Frame(true); // now any key closes it, and the same press does not bring it back
  EXPECT_FALSE(host().interstitialShown());
  Seconds(0.5f);
  EXPECT_FALSE(host().interstitialShown());
  EXPECT_TRUE(GM::gm->pausePanel->activeSelf());
}

TEST_F(DesktopAds, CloseButtonsAreDarkDiscsUnderTheirWhiteCross) {
  HostBridge::Call("showInterstitialForPausePage");
  ASSERT_TRUE(host().ShowRewardedVideo([](bool) {}));
  for (const char* path : {"Interstitial/Close", "Video/Close"}) {
    Button* b = Find(path)->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    const Color32 disc = b->targetGraphic->color;
    const float luminance = (0.2126f * disc.r + 0.7152f * disc.g + 0.0722f * disc.b) / 255;
    EXPECT_LT(luminance, 0.45f) << path << " would vanish under a white cross";
  }
}

} // namespace
