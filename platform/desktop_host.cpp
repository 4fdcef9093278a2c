/*
 * Plays the native side of the game on the desktop: method names sent over the bridge become
 * simulated adverts, a leaderboard file, an analytics log and dialogs. Call starts actions and
 * CallStatus answers questions, both by comparing names. The overlays share one canvas, built at
 * first need and rebuilt if it dies; Open and Close only switch an overlay's state and visibility.
 * Update, fed with real seconds, times the interstitial and the video, and a video's outcome
 * travels back through the callback stored when it started. Leaderboard, analytics and notice
 * marker are files in the data directory.
 */
#include "platform/desktop_host.h"

#include "core/global_variable.h"
#include "engine/gradient.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "host/advertisement.h"
#include "host/event_listener.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace engine::ui;
using nlohmann::json;

namespace platform {
namespace {

constexpr Color32 Gold{255, 214, 90, 255};
constexpr Color32 Mist{200, 206, 230, 255};
constexpr Color32 Dim{8, 6, 24, 190};

// Host texts can hold anything the game or the network produced; a bad byte must cost a
// replacement character, not the whole line.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The milliseconds come from the clock itself, because time_t keeps whole seconds; 7 ms prints as
// ".007". tm counts years from 1900 and months from 0, hence the two additions.
std::string UtcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
  return text;
}

// The whole text must be the number: "12" passes, while "12a" stops before the end, "" has no
// digits, "-1" is negative and a value too big for int reports an error. `out` may have changed
// even when the result is false, so use it only after true.
bool ParseCount(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

std::string PlayerName() {
  const auto& p = GlobalVariable::currentPlayer;
  return p && !p->playerName.empty() ? p->playerName : "You";
}

// The board file may have been edited by hand: a field of the wrong type reads as missing
// (json::value would throw on it).
int NumberOf(const json& row, const char* field) {
  if (!row.is_object()) return 0;
  auto it = row.find(field);
  // 3.5 is a number but not an integer, so it too reads as 0.
  return it != row.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string NameOf(const json& row) {
  if (!row.is_object()) return "?";
  auto it = row.find("name");
  return it != row.end() && it->is_string() ? it->get<std::string>() : "?";
}

// Keeps the board to its best rows, best first. Scores list every game's best; wins keep one
// row per name, since a win total only ever grows.
void AddRow(json& rows, const char* field, const std::string& name, int value, bool onePerName) {
  // A list that was just created by its key is null, and a hand-edited one may be anything; both
  // start again as an empty array.
  if (!rows.is_array()) rows = json::array();
  if (onePerName) {
    for (auto& r : rows)
      if (r.is_object() && NameOf(r) == name) {
        // A total never goes down: a row at 5 given 7 becomes 7, and given 3 stays 5. Setting
        // `value` to -1 then marks the submission as merged, so no second row is added below.
        r[field] = std::max(NumberOf(r, field), value);
        value = -1;
      }
  }
  if (value >= 0) rows.push_back({{"name", name}, {field, value}});
  // Stable, so a new row that ties with older ones stays behind them, and on a full board it is
  // the new one that is cut.
  std::stable_sort(rows.begin(), rows.end(), [field](const json& a, const json& b) {
    return NumberOf(a, field) > NumberOf(b, field);
  });
  if (rows.size() > DesktopHost::BoardRows)
    rows.erase(rows.begin() + DesktopHost::BoardRows, rows.end());
}

// A full-screen layer that swallows every tap, so nothing of the game under it can be pressed.
GameObject* MakeLayer(GameObject* canvas, const std::string& name, Color32 top, Color32 bottom) {
  Layout full;
  full.stretch = true;
  UIImage* bg = MakeImage(canvas, name, full, Sprites::White(), bottom);
  auto* g = bg->gameObject()->AddComponent<Gradient>();
  g->topColor = top;
  g->bottomColor = bottom;
  // Hidden from the start; Open is what shows a layer.
  bg->gameObject()->SetActive(false);
  return bg->gameObject();
}

// Open looks the card up by the name "Card" to animate it, so the name must stay the same in both
// places.
GameObject* MakeCard(GameObject* layer, Vec2 size, Vec2 position = {}) {
  Layout box;
  box.size = size;
  box.position = position;
  return MakeImage(layer, "Card", box, Sprites::Get("ui/panel"))->gameObject();
}

// A white cross on a dark red disc, so it reads on the light cards and the dark video alike.
constexpr Color32 CloseDisc{196, 48, 52, 255};

Button* MakeCloseButton(GameObject* parent) {
  Button* b = MakeButton(parent, "Close", {{1, 1}, {-96, -110}, {130, 130}},
                         Sprites::Get("ui/round_button"), "", nullptr, Sprites::Get("icon/close"));
  if (b->targetGraphic) b->targetGraphic->color = CloseDisc;
  return b;
}

} // namespace

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() {
  // The overlay buttons call back into this host: they must not outlive it.
  if (canvas_) GameObject::Destroy(canvas_.get());
}

void DesktopHost::Install(Options options) {
  Install(std::make_unique<DesktopHost>(std::move(options)));
}

void DesktopHost::Install(std::unique_ptr<DesktopHost> made) {
  HostBridge::SetHost(std::move(made));
  // The advertising service's videos look and behave like the host's own; it finds the host at
  // request time, so a host installed later (or none) is picked up.
  Advertisement::SetService([](const std::string& placement, Advertisement::ResultHandler done) {
    DesktopHost* host = HostBridge::HostAs<DesktopHost>();
    // `done` is copied, not moved, because the failure branch below still needs it.
    // ShowRewardedVideo never calls its callback when it returns false, so a refused request gets
    // just the one Failed result.
    auto report = [done](bool watched) {
      done(watched ? ShowResult::Finished : ShowResult::Skipped);
    };
    if (!host || !host->ShowRewardedVideo(report)) {
      Debug::Log("No rewarded video for the placement " + placement);
      done(ShowResult::Failed);
    }
  });
}

// ---------------------------------------------------------------- calls

void DesktopHost::Call(const std::string& method, const std::vector<std::string>& args) {
  if (method == "showBanner") {
    if (!options_.adsOn || !EnsureCanvas()) return;
    bannerOn_ = true;
    banner_->SetActive(true);
  } else if (method == "hideBanner") {
    bannerOn_ = false;
    if (banner_) banner_->SetActive(false);
  } else if (method == "showInterstitialForHomepage" || method == "showInterstitialForGamePage" ||
             method == "showInterstitialForPausePage") {
    ShowInterstitial();
  } else if (method == "showVideo") {
    if (args.empty()) {
      Debug::LogWarning("showVideo needs the video tag as its argument");
      return;
    }
    // Copied into the callback, which runs seconds later, when `args` may be gone. A video closed
    // early sends the game no callback at all.
    const std::string tag = args[0];
    if (!ShowRewardedVideo([tag](bool watched) {
          if (watched)
            HostBridge::SendCallback(EventListener::ObjectName, "VideoRewardResult", tag);
        }))
      Debug::Log("No rewarded video to show for " + tag);
  } else if (method == "submitScoreByScore" || method == "submitScoreByVs") {
    Submit(method == "submitScoreByVs", args);
  } else if (method == "showRankByScore" || method == "showRankByVs") {
    ShowRank(method == "showRankByVs");
  } else if (method == "TrackEvent" || method == "StartLevel" || method == "FailLevel" ||
             method == "FinishLevel") {
    AppendAnalytics(method, args);
  } else if (method == "Back") {
    ShowExitDialog();
  } else if (method == "ChildProtection") {
    ShowChildNotice();
  }
  // Anything else (native ads, log-in, retention tracking) has no desktop counterpart.
}

std::string DesktopHost::CallStatus(const std::string& method) {
  // `video_.on` counts only together with a live canvas: after the canvas has died the flag can
  // stay set until Update or EnsureCanvas clears it, and that video is no longer playing.
  if (method == "videoAdIsReady")
    return options_.adsOn && !(video_.on && canvas_) ? "true" : "false";
  // The game holds its own messages back while one of ours covers it.
  if (method == "coversGame")
    return canvas_ && (video_.on || interstitial_.on || rank_.on || exit_.on || notice_.on)
               ? "true"
               : "false";
  return "false";
}

// ---------------------------------------------------------------- files

std::string DesktopHost::PathInDataDir(const char* file) const {
  // An empty dataDir option means the engine's storage directory, asked for again on each call.
  const std::string& dir = options_.dataDir.empty() ? Storage::DataDir() : options_.dataDir;
  return dir + "/" + file;
}

void DesktopHost::AppendAnalytics(const std::string& method, const std::vector<std::string>& args) {
  // One JSON object per line. A line break inside an argument is escaped by the dump, so it cannot
  // split an event in two.
  KeepAnalyticsLine(Dump({{"method", method}, {"args", args}, {"time", UtcTimestamp()}}));
}

void DesktopHost::KeepAnalyticsLine(const std::string& event) {
  const std::string path = PathInDataDir(AnalyticsFile);
  const std::string line = event + "\n";
  // Appended, not rewritten: it is a log, and a torn last line after a crash costs one event.
  // Rotated as the engine's log is, so a long life of the install does not fill the disk.
  Storage::AppendToFile(path, line, AnalyticsRotateBytes);
}

// Adds one row by reading the whole board, changing it in memory and writing it all back. Only the
// first argument is used, and each early return leaves the board file as it was.
void DesktopHost::Submit(bool byWins, const std::vector<std::string>& args) {
  int value = 0;
  if (args.empty() || !ParseCount(args[0], value)) {
    Debug::LogWarning("A leaderboard submission needs a whole number of at least 0");
    return;
  }
  const std::string path = PathInDataDir(LeaderboardFile);
  std::string text, why;
  json board = json::object();
  if (Storage::FileExists(path)) {
    // A board that cannot be read now may read later: never written over.
    if (!Storage::ReadWholeFile(path, text, &why)) {
      Debug::LogWarning("Cannot read the leaderboard " + path + " (" + why + "); not saving to it");
      return;
    }
    // With exceptions off, text that does not parse gives a discarded value, for which is_object()
    // is false. Valid JSON of another shape, such as [1], takes the same path and is kept aside
    // too.
    board = json::parse(text, nullptr, false);
    if (!board.is_object()) {
      // Its rows may still mean something to someone: kept aside before a new board starts.
      if (!Storage::WriteFileAtomic(path + ".damaged", text)) {
        Debug::LogWarning("Cannot keep the unreadable leaderboard aside; not saving to it");
        return;
      }
      Debug::LogWarning("The leaderboard file was unreadable; it is kept in " + path +
                        ".damaged and a new one starts");
      board = json::object();
    }
  }
  // Indexing creates a missing list as null, which AddRow turns into an array. The other list is
  // carried over untouched.
  if (byWins)
    AddRow(board["byVs"], "wins", PlayerName(), value, true);
  else
    AddRow(board["byScore"], "score", PlayerName(), value, false);
  if (!Storage::WriteFileAtomic(path, Dump(board) + "\n"))
    Debug::LogWarning("Cannot write the leaderboard " + path);
}

// ---------------------------------------------------------------- overlays

bool DesktopHost::EnsureCanvas() {
  if (canvas_) return true;
  // Flags left from a dead canvas would make the new overlays count as already open, and
  // ShowRewardedVideo would refuse every request.
  ForgetOverlays();
  Canvas* canvas = MakeCanvas(RootName, SortingOrder, 0.0f);
  GameObject* root = canvas->gameObject();
  // The canvas must survive scene changes, since an overlay or the banner can be up while the game
  // loads another scene.
  GameObject::DontDestroyOnLoad(root);
  canvas_ = root;
  // Built first, so it lies under the overlays. It has no Overlay record and never goes through
  // Open, which lifts what it shows to the top.
  BuildBanner(root);
  BuildInterstitial(root);
  BuildVideo(root);
  BuildRank(root);
  BuildExit(root);
  BuildNotice(root);
  return true;
}

// The canvas dies with the world (a shutdown): whatever it showed is gone, so is its state.
void DesktopHost::ForgetOverlays() {
  bannerOn_ = false;
  for (Overlay* o : {&interstitial_, &video_, &rank_, &exit_, &notice_})
    *o = Overlay{};
  // Dropped without being called: a video that went down with its canvas reports neither watched
  // nor skipped.
  videoDone_ = nullptr;
}

void DesktopHost::Open(Overlay& overlay) {
  overlay.on = true;
  // Layers are reused, so the time of the previous showing must not count towards this one.
  overlay.elapsed = 0;
  GameObject* o = overlay.root.get();
  if (!o) return;
  o->SetActive(true);
  o->transform().SetAsLastSibling(); // the newest overlay sits on top
  if (GameObject* card = o->Find("Card")) {
    // The card grows from 0.92 to full size in 0.18 s, in real time so that it also moves while
    // the game is paused. The video has no card and simply appears.
    card->transform().SetLocalScale({0.92f, 0.92f, 1});
    DOScale(card->transform(), 1.0f, 0.18f)->SetRealtime(true);
  }
}

// Hides the layer and keeps its objects for the next Open. It calls nobody back, so a video must
// end through FinishVideo or its requester would never hear the result.
void DesktopHost::Close(Overlay& overlay) {
  overlay.on = false;
  if (overlay.root) overlay.root->SetActive(false);
}

void DesktopHost::BuildBanner(GameObject* canvas) {
  UIImage* strip =
      MakeImage(canvas, "Banner", {{0.5f, 0}, {0, 0}, {1080, 150}, {0.5f, 0}}, Sprites::White());
  auto* g = strip->gameObject()->AddComponent<Gradient>();
  g->topColor = {44, 52, 104, 245};
  g->bottomColor = {18, 20, 44, 245};
  GameObject* o = strip->gameObject();
  MakeImage(o, "Edge", {{0.5f, 1}, {0, -2}, {1080, 4}}, Sprites::White(), {255, 214, 90, 200})
      ->raycastTarget = false;
  MakeImage(o, "Ball", {{0, 0.5f}, {90, 0}, {104, 104}}, Sprites::Get("ball/0"))->raycastTarget =
      false;
  MakeText(o, "Text", {{0.5f, 0.5f}, {20, 0}, {760, 120}}, "Hoop Hop \u00b7 ad", 56,
           {236, 240, 255, 255});
  MakeImage(o, "BadgeBack", {{1, 1}, {-56, -30}, {72, 40}}, Sprites::White(), Gold)->raycastTarget =
      false;
  MakeText(o, "Badge", {{1, 1}, {-56, -30}, {80, 44}}, "AD", 28, {20, 16, 40, 255})->outline = 0;
  banner_ = o;
  o->SetActive(false);
}

void DesktopHost::BuildInterstitial(GameObject* canvas) {
  GameObject* layer = MakeLayer(canvas, "Interstitial", {34, 44, 110, 255}, {8, 8, 24, 255});
  GameObject* card = MakeCard(layer, {860, 1100}, {0, 40});
  MakeText(card, "Sponsored", {{0, 1}, {150, -60}, {260, 50}}, "Sponsored", 34, Mist);
  MakeText(card, "Title", {{0.5f, 1}, {0, -190}, {800, 150}}, "Hoop Hop", 120, Gold);
  MakeImage(card, "Ball", {{0.5f, 0.5f}, {0, 20}, {380, 380}}, Sprites::Get("ball/0"))
      ->raycastTarget = false;
  MakeText(card, "Tagline", {{0.5f, 0}, {0, 230}, {800, 90}}, "Hop. Swish. Repeat.", 64);
  MakeText(card, "Small", {{0.5f, 0}, {0, 130}, {800, 60}},
           "A simulated advert of the desktop build", 34, Mist);
  Button* close = MakeCloseButton(layer);
  close->AddListener([this] { CloseInterstitial(); });
  // Kept so that ShowInterstitial can hide the button at each showing and Update can bring it back
  // once the advert may be closed.
  interstitialClose_ = close->gameObject();
  interstitial_.root = layer;
}

void DesktopHost::BuildVideo(GameObject* canvas) {
  GameObject* layer = MakeLayer(canvas, "Video", {16, 18, 40, 255}, {0, 0, 0, 255});
  MakeText(layer, "Title", {{0.5f, 0.5f}, {0, 620}, {900, 110}}, "Rewarded video", 84, Gold);
  UIImage* screen = MakeImage(layer, "Screen", {{0.5f, 0.5f}, {0, 200}, {960, 540}},
                              Sprites::White(), {0, 0, 0, 255});
  auto* sg = screen->gameObject()->AddComponent<Gradient>();
  sg->topColor = {58, 92, 190, 255};
  sg->bottomColor = {22, 30, 72, 255};
  UIImage* ball = MakeImage(screen->gameObject(), "Ball", {{0.5f, 0.5f}, {0, 0}, {300, 300}},
                            Sprites::Get("ball/0"));
  ball->raycastTarget = false;
  // The ball, the countdown and the bar are kept as members because Update moves them on each
  // frame of the video.
  videoSpinner_ = ball->gameObject();
  videoCountdown_ = MakeText(layer, "Countdown", {{0.5f, 0.5f}, {0, -160}, {900, 90}}, "", 60);
  MakeImage(layer, "Bar", {{0.5f, 0.5f}, {0, -270}, {800, 44}}, Sprites::Get("ui/bar_bg"))
      ->raycastTarget = false;
  // At 788 by 34 inside the 800 by 44 background, the fill leaves a rim of 6 at the sides and 5
  // above and below. Being of the Filled type, it is drawn up to fillAmount, from 0 to 1.
  UIImage* fill =
      MakeImage(layer, "Fill", {{0.5f, 0.5f}, {0, -270}, {788, 34}}, Sprites::Get("ui/bar_fill"));
  fill->type = UIImage::Type::Filled;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  videoProgress_ = fill;
  MakeText(layer, "Hint", {{0.5f, 0.5f}, {0, -380}, {900, 60}},
           "Close it early and the reward is lost", 38, Mist);
  // Closing by hand reports the video as not watched, whatever time has passed.
  MakeCloseButton(layer)->AddListener([this] { FinishVideo(false); });
  video_.root = layer;
}

// One overlay serves both boards, so title and list are built empty and ShowRank fills them in
// before each opening.
void DesktopHost::BuildRank(GameObject* canvas) {
  GameObject* layer = MakeLayer(canvas, "Rank", Dim, Dim);
  GameObject* card = MakeCard(layer, {900, 1280}, {0, 20});
  rankTitle_ = MakeText(card, "Title", {{0.5f, 1}, {0, -120}, {860, 130}}, "", 88, Gold);
  rankList_ = MakeText(card, "List", {{0.5f, 0.5f}, {0, 10}, {800, 860}}, "", 52);
  rankList_->lineSpacing = 1.25f;
  MakeButton(card, "Close", {{0.5f, 0}, {0, 120}, {480, 150}}, Sprites::Get("ui/button_blue"),
             "CLOSE", [this] { Close(rank_); });
  rank_.root = layer;
}

void DesktopHost::BuildExit(GameObject* canvas) {
  GameObject* layer = MakeLayer(canvas, "Exit", Dim, Dim);
  GameObject* card = MakeCard(layer, {860, 600});
  MakeText(card, "Title", {{0.5f, 0.5f}, {0, 130}, {800, 130}}, "Quit Hoop Hop?", 84, Gold);
  MakeButton(card, "Yes", {{0.5f, 0.5f}, {-190, -120}, {330, 150}}, Sprites::Get("ui/button_red"),
             "YES", [this] {
               Close(exit_);
               // Only raises a flag; nothing is torn down from within the button's own click.
               quitRequested_ = true;
             });
  MakeButton(card, "No", {{0.5f, 0.5f}, {190, -120}, {330, 150}}, Sprites::Get("ui/button_green"),
             "NO", [this] { Close(exit_); });
  exit_.root = layer;
}

void DesktopHost::BuildNotice(GameObject* canvas) {
  GameObject* layer = MakeLayer(canvas, "Notice", Dim, Dim);
  GameObject* card = MakeCard(layer, {900, 900});
  MakeText(card, "Title", {{0.5f, 1}, {0, -130}, {860, 130}}, "A note for parents", 76, Gold);
  MakeText(card, "Body", {{0.5f, 0.5f}, {0, 30}, {820, 420}},
           "Hoop Hop is a game for everyone.\nIt shows adverts, and asks\nfor no personal "
           "data.\nRemember to take breaks!",
           46);
  MakeButton(card, "OK", {{0.5f, 0}, {0, 120}, {420, 150}}, Sprites::Get("ui/button_green"), "OK",
             [this] {
               Close(notice_);
               // Written on OK and not when the notice opens, so one that was never answered comes
               // back at the next request. Only the file's existence is tested, not its text. If
               // the write fails, the notice will also be shown again.
               if (!Storage::WriteFileAtomic(PathInDataDir(NoticeFile), "seen\n"))
                 Debug::LogWarning("Cannot remember the child-protection notice");
             });
  notice_.root = layer;
}

void DesktopHost::ShowInterstitial() {
  // With adverts off, not even the canvas is built. EnsureCanvas comes before the test of
  // `interstitial_.on` because rebuilding a dead canvas clears that flag.
  if (!options_.adsOn || !EnsureCanvas()) return;
  // One at a time, and never again in the frame that closed one: Escape both closes it and
  // pauses the game, whose pause asks for an interstitial; the player must not get it back.
  if (interstitial_.on || closedInterstitialAt_ == Time::frameCount) return;
  Open(interstitial_);
  if (interstitialClose_) interstitialClose_->SetActive(false); // appears after a moment
}

// True means the video has started and `done` is kept for FinishVideo; false means it was refused
// and `done` is not called, so the caller has to report that itself.
bool DesktopHost::ShowRewardedVideo(std::function<void(bool)> done) {
  if (!options_.adsOn || !EnsureCanvas() || video_.on) return false;
  videoDone_ = std::move(done);
  Open(video_);
  // Resets what the previous video left behind, so the first frame shows an empty bar and the full
  // time even before Update runs.
  if (videoProgress_) videoProgress_->fillAmount = 0;
  if (videoCountdown_)
    videoCountdown_->text = "Reward in " + std::to_string(int(VideoSeconds)) + " s";
  return true;
}

void DesktopHost::CloseInterstitial() {
  Close(interstitial_);
  // ShowInterstitial compares this with the current frame to refuse a request made in the same
  // one.
  closedInterstitialAt_ = Time::frameCount;
}

void DesktopHost::FinishVideo(bool watched) {
  // Lets a video end only once: a second call finds it already off and reports nothing.
  if (!video_.on) return;
  Close(video_);
  // Cleared before the call: the handler may start the next video at once.
  auto done = std::move(videoDone_);
  videoDone_ = nullptr;
  if (done) done(watched);
}

void DesktopHost::ShowRank(bool byWins) {
  if (!EnsureCanvas()) return;
  std::string text;
  json board = json::object();
  // A missing or unreadable file leaves the empty object and a malformed one fails the is_object()
  // test below, so each ends in the "Nothing here yet" text. Showing the board never writes to it.
  if (Storage::ReadWholeFile(PathInDataDir(LeaderboardFile), text))
    board = json::parse(text, nullptr, false);
  const char* field = byWins ? "wins" : "score";
  std::string list;
  if (board.is_object() && board.contains(byWins ? "byVs" : "byScore")) {
    int place = 0;
    // Rows appear in the file's order, since AddRow has sorted them before writing. Places count
    // only the rows shown: an object, a stray 3 and another object are numbered 1 and 2.
    for (const json& row : board[byWins ? "byVs" : "byScore"]) {
      if (!row.is_object()) continue;
      list += std::to_string(++place) + ".  " + NameOf(row) + "   " +
              std::to_string(NumberOf(row, field)) + "\n";
    }
  }
  // Drops the last line break; pop_back on an empty string is undefined, hence the test.
  if (!list.empty()) list.pop_back();
  if (rankTitle_) rankTitle_->text = byWins ? "Most wins" : "Best scores";
  if (rankList_) rankList_->text = list.empty() ? "Nothing here yet.\nGo and play!" : list;
  Open(rank_);
}

void DesktopHost::ShowExitDialog() {
  // A second request while the dialog is up changes nothing, so the card does not start its growth
  // again.
  if (exit_.on || !EnsureCanvas()) return;
  Open(exit_);
}

void DesktopHost::ShowChildNotice() {
  // Once the marker file exists the notice stays away for this data directory, and no canvas is
  // built on its account.
  if (notice_.on || Storage::FileExists(PathInDataDir(NoticeFile)) || !EnsureCanvas()) return;
  Open(notice_);
}

void DesktopHost::Update(float realDeltaTime) {
  if (!canvas_) {
    // After the canvas has died, the first pass clears the flags and later passes find nothing to
    // do. The canvas itself is not rebuilt here but at the next request that needs it.
    if (bannerOn_ || video_.on || interstitial_.on || rank_.on || exit_.on || notice_.on)
      ForgetOverlays();
    return;
  }
  if (interstitial_.on) {
    interstitial_.elapsed += realDeltaTime;
    // One test governs both ways out, so the button appears in the same frame in which the keys
    // begin to work.
    const bool closable = interstitial_.elapsed >= InterstitialCloseAfter;
    if (closable && interstitialClose_ && !interstitialClose_->activeSelf())
      interstitialClose_->SetActive(true);
    // Once it may be closed, any key closes it too.
    if (closable && (Input::GetKeyDown(KeyCode::Back) || Input::GetKeyDown(KeyCode::Enter) ||
                     Input::GetKeyDown(KeyCode::F12) || Input::GetKeyDown(KeyCode::Backspace)))
      CloseInterstitial();
  }
  if (video_.on) {
    video_.elapsed += realDeltaTime;
    // A hair of slack: sixty steps of 1/60 s add up to a little under one second in floats.
    if (video_.elapsed + 1e-6 >= VideoSeconds) {
      FinishVideo(true);
      // The callback may just have started another video. Going on would work on its fresh state
      // in a frame that belonged to the old one.
      return;
    }
    // Rounded up, so 2.3 s left shows 3. Taking 1e-6 off first keeps a float remainder such as
    // 2.0000003 at 2 instead of 3. More than 1e-6 is always left here, so the countdown never
    // shows 0.
    const double left = VideoSeconds - video_.elapsed;
    if (videoCountdown_)
      videoCountdown_->text = "Reward in " + std::to_string(int(std::ceil(left - 1e-6))) + " s";
    if (videoProgress_) videoProgress_->fillAmount = float(video_.elapsed / VideoSeconds);
    // A turn of 240 degrees a second, one round in 1.5 s. fmod keeps the angle within one round:
    // at 2 s, -480 becomes -120.
    if (videoSpinner_)
      videoSpinner_->transform().SetLocalRotation(float(std::fmod(video_.elapsed * -240.0, 360.0)));
  }
}

} // namespace platform
