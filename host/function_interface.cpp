/*
 * Turns the game's requests into named calls on HostBridge, with every argument written as a
 * string. Plain requests go through Call and expect no answer, while readiness questions go
 * through Status, which reads the host's reply. Banner, interstitial and native adverts pass the
 * adStatus check first; hiding them does not, so an advert already on screen can still be removed
 * after the flag is cleared.
 */
#include "host/function_interface.h"

#include "core/global_variable.h"
#include "engine/host_bridge.h"
#include "engine/log.h"

using engine::HostBridge;

namespace {

void Call(const char* method, std::vector<std::string> args = {}) {
  HostBridge::Call(method, args);
}

// The flag is read at each request, so a change counts from the next one; a request refused here
// is dropped, not kept for later.
void CallWhenAdsAllowed(const char* method) {
  if (GlobalVariable::adStatus) Call(method);
}

// Only the exact text "true" counts, so an empty or differently spelt reply reads as not ready.
bool Status(const char* method) { return HostBridge::CallStatus(method) == "true"; }

// Level 12 becomes "Challenge-12"; the start, fail and finish reports share this name so that they
// refer to the same level.
std::string LevelName(int levelID) { return "Challenge-" + std::to_string(levelID); }

} // namespace

void FunctionInterface::ShowBanner() { CallWhenAdsAllowed("showBanner"); }
void FunctionInterface::HideBanner() { Call("hideBanner"); }
void FunctionInterface::ShowInterstitialForHomepage() {
  CallWhenAdsAllowed("showInterstitialForHomepage");
}
void FunctionInterface::ShowInterstitialForGamePage() {
  CallWhenAdsAllowed("showInterstitialForGamePage");
}
void FunctionInterface::ShowInterstitialForPause() {
  CallWhenAdsAllowed("showInterstitialForPausePage");
}
void FunctionInterface::ShowNativeAd() { CallWhenAdsAllowed("showNative"); }
void FunctionInterface::HideNativeAd() { Call("hideNative"); }
void FunctionInterface::ShowMoreAD() { Call("showMoreAd"); }
bool FunctionInterface::GetMoreAdStatus() { return Status("moreAdIsReady"); }
bool FunctionInterface::GetNativeAdStatus() { return Status("nativeAdIsReady"); }
bool FunctionInterface::GetVideoAdStatus() { return Status("videoAdIsReady"); }
// Sent whatever adStatus says, unlike the banner and interstitial requests.
void FunctionInterface::ShowVideoAD(const std::string& videoMsg) { Call("showVideo", {videoMsg}); }

void FunctionInterface::LoginFacebook() { Call("isLogin"); }
void FunctionInterface::ExitGame() { Call("Back"); }
void FunctionInterface::TrackTomorrowTurnOn() { Call("TomorrowTurnOn"); }
void FunctionInterface::TrackFiveDaysTurnOn() { Call("FiveDaysTurnOn"); }
void FunctionInterface::ChildProtection() { Call("ChildProtection"); }

void FunctionInterface::TrackEvent(TrackEventID eventId) {
  Call("TrackEvent", {TrackEventIDName(eventId)});
}

// The pairs VideoTag/ShopTrial and TrialName/Ball_3 give "VideoTag=ShopTrial", a line feed, then
// "TrialName=Ball_3"; an empty list gives an empty string.
std::string FunctionInterface::DetailsText(TrackEventID eventId, const EventDetails& eventInfo) {
  std::string text;
  for (const auto& [key, value] : eventInfo) {
    // These two characters separate keys, values and pairs in the text; a value holding one is
    // logged and still sent unchanged.
    if (value.find('=') != std::string::npos || value.find('\n') != std::string::npos)
      engine::Debug::LogError("Event " + TrackEventIDName(eventId) + " contains illegal character");
    text += key + "=" + value + "\n";
  }
  // Removes the last pair's line feed, and with it any line feeds that ended the last value.
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

// Empty details still send a second argument, an empty string, where the overload above sends the
// name alone.
void FunctionInterface::TrackEvent(TrackEventID eventId, const EventDetails& eventInfo) {
  Call("TrackEvent", {TrackEventIDName(eventId), DetailsText(eventId, eventInfo)});
}

void FunctionInterface::StartLevel(int levelID) { Call("StartLevel", {LevelName(levelID)}); }
void FunctionInterface::FailLevel(int levelID) { Call("FailLevel", {LevelName(levelID)}); }
void FunctionInterface::FinishLevel(int levelID) { Call("FinishLevel", {LevelName(levelID)}); }

void FunctionInterface::SubmitScore(int score) {
  Call("submitScoreByScore", {std::to_string(score)});
}
void FunctionInterface::SubmitScoreByVs(int wins) {
  Call("submitScoreByVs", {std::to_string(wins)});
}
void FunctionInterface::ShowRank() { Call("showRankByScore"); }
void FunctionInterface::ShowRankByVs() { Call("showRankByVs"); }
