// The game's only way into the host activity: adverts, analytics, leaderboards, the exit dialog
// and the child-protection prompt. Every call returns at once; video results come back as host
// callbacks with the same tag.
#pragma once

#include "core/records.h"

#include <string>
#include <utility>
#include <vector>

/// Analytics details: key/value pairs sent in insertion order.
using EventDetails = std::vector<std::pair<std::string, std::string>>;

class FunctionInterface {
public:
  // Adverts. Those that show an advert act only while GlobalVariable::adStatus is set.
  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitialForHomepage();
  static void ShowInterstitialForGamePage();
  static void ShowInterstitialForPause();
  static void ShowNativeAd();
  static void HideNativeAd();
  static void ShowMoreAD();
  static bool GetMoreAdStatus();
  static bool GetNativeAdStatus();
  static bool GetVideoAdStatus();
  static void ShowVideoAD(const std::string& videoMsg);

  static void LoginFacebook();
  static void ExitGame();
  static void TrackTomorrowTurnOn();
  static void TrackFiveDaysTurnOn();
  static void ChildProtection();

  // Analytics and level reports.
  static void TrackEvent(TrackEventID eventId);
  static void TrackEvent(TrackEventID eventId, const EventDetails& eventInfo);
  static void StartLevel(int levelID);
  static void FailLevel(int levelID);
  static void FinishLevel(int levelID);

  // Leaderboards.
  static void SubmitScore(int score);
  static void SubmitScoreByVs(int wins);
  static void ShowRank();
  static void ShowRankByVs();

  /// "key=value" lines of the details, without the trailing line feeds.
  static std::string DetailsText(TrackEventID eventId, const EventDetails& eventInfo);
};
