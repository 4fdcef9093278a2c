// The desktop's stand-in for the phone's host activity: simulated adverts (banner, interstitials,
// rewarded videos), local leaderboards, an analytics log, the exit dialog and the one-time
// child-protection notice. Everything is drawn with our own UI on a canvas of its own, above the
// game, so scripts and tests can press its buttons by path ("Host/Video/Close").
#pragma once

#include "engine/host_bridge.h"
#include "engine/object.h"
#include "engine/ui.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct DesktopHostOptions {
  bool adsOn = true;   // --ads off: no advert shows and no video is ever ready
  std::string dataDir; // where the leaderboard, analytics and notice files go; empty: Storage's
};

class DesktopHost : public engine::HostActivity {
public:
  using Options = DesktopHostOptions;

  static constexpr int SortingOrder = 1000;             // above every canvas of the game
  static constexpr double VideoSeconds = 5.0;           // real time a rewarded video runs
  static constexpr double InterstitialCloseAfter = 1.5; // real time before it can be closed
  static constexpr size_t BoardRows = 10;               // entries kept per leaderboard
  static constexpr const char* RootName = "Host";
  static constexpr const char* AnalyticsFile = "analytics.jsonl";
  static constexpr const char* LeaderboardFile = "leaderboard.json";
  /// The analytics log moves aside to "analytics.jsonl.1" once it reaches this size.
  static constexpr size_t AnalyticsRotateBytes = size_t(1) << 20;
  static constexpr const char* NoticeFile = "child_protection_seen";

  explicit DesktopHost(Options options = {});
  ~DesktopHost() override;

  /// Makes a desktop host the bridge's host and routes the advertising service's rewarded videos
  /// to its video overlay.
  static void Install(Options options);
  /// The same with a host of a kind made from this one (the browser's).
  static void Install(std::unique_ptr<DesktopHost> made);

  void Call(const std::string& method, const std::vector<std::string>& args) override;
  std::string CallStatus(const std::string& method) override;
  /// Advances the overlays on real time, so they run while the game is paused.
  void Update(float realDeltaTime) override;

  /// Shows the rewarded-video overlay. `done(true)` runs once it was watched to the end,
  /// `done(false)` when it was closed early. False (and no call of `done`) when ads are off or a
  /// video is already showing.
  bool ShowRewardedVideo(std::function<void(bool watched)> done);

  bool bannerShown() const { return bannerOn_; }
  bool interstitialShown() const { return interstitial_.on; }
  bool videoShown() const { return video_.on; }
  /// "Yes" was pressed in the exit dialog; the frame loop ends the run at the end of that frame.
  bool quitRequested() const { return quitRequested_; }

protected:
  /// Keeps one analytics event (a line of JSON); the desktop appends it to a file.
  virtual void KeepAnalyticsLine(const std::string& line);

private:
  struct Overlay {
    engine::Ref<engine::GameObject> root;
    bool on = false;
    double elapsed = 0; // real seconds since it opened
  };

  std::string PathInDataDir(const char* file) const;
  void AppendAnalytics(const std::string& method, const std::vector<std::string>& args);
  void Submit(bool byWins, const std::vector<std::string>& args);
  void ShowRank(bool byWins);
  void ShowExitDialog();
  void ShowChildNotice();
  void ShowInterstitial();
  void CloseInterstitial();
  void FinishVideo(bool watched);

  bool EnsureCanvas();
  void BuildBanner(engine::GameObject* canvas);
  void BuildInterstitial(engine::GameObject* canvas);
  void BuildVideo(engine::GameObject* canvas);
  void BuildRank(engine::GameObject* canvas);
  void BuildExit(engine::GameObject* canvas);
  void BuildNotice(engine::GameObject* canvas);
  void Open(Overlay& overlay);
  void Close(Overlay& overlay);
  void ForgetOverlays();

  Options options_;
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<engine::GameObject> banner_;
  bool bannerOn_ = false;
  Overlay interstitial_, video_, rank_, exit_, notice_;
  std::function<void(bool)> videoDone_;
  engine::Ref<engine::GameObject> interstitialClose_;
  engine::Ref<engine::Text> videoCountdown_;
  engine::Ref<engine::UIImage> videoProgress_;
  engine::Ref<engine::GameObject> videoSpinner_;
  engine::Ref<engine::Text> rankTitle_, rankList_;
  bool quitRequested_ = false;
  long long closedInterstitialAt_ = -1; // frame of the last close
};

} // namespace platform
