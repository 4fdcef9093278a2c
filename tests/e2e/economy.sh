#!/usr/bin/env bash
# The lobby's economy as a new player meets it: a first game that unlocks a ball, the shop
# paged by arrows and by drags, a purchase with exactly the price, the day's three free gifts
# and the button gone until the next day, and the free trial offered before a game.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
summary() { tail -n 1 "$dir/out"; }
run() { # data-dir, script, extra options...
  local data=$1 script=$2
  shift 2
  (cd "$dir" && "$bin" --headless --data-dir "$data" --script "$script" --summary "$@" \
    >"$dir/out" 2>"$dir/err") || fail "$script: $(tail -3 "$dir/err")"
  if grep -q '^\[error\]' "$dir/err"; then fail "$script logged: $(grep '^\[error\]' "$dir/err" | head -3)"; fi
}

# A first game (the bot plays it) scores over 40: back in the lobby ball 3 is announced, and
# the shop shows it owned. The list steps by the arrows and by drags, and rests on a page.
cat >"$dir/first.txt" <<'S'
wait 0.3
click Notice/Card/OK
click SinglePlay
wait 3
expect scene main
wait 150
expect visible gameOverPanel
click gameOverPanel/Card/GameOverMenu
wait 3
expect scene lobby
wait 1.2
expect visible unlockContent
click unlockContent/Card/OK
wait 1
expect hidden unlockContent
click ShowShop
wait 0.5
expect text ShopPage 1 / 16
click ToRight
click ToRight
click ToRight
wait 1.5
expect text ShopPage 4 / 16
expect visible BallItem3/Button/Use
expect hidden BallItem3/Button/Get
drag 900 1000 260 1000
wait 1.5
expect text ShopPage 5 / 16
drag 300 1000 540 1000
wait 1.5
expect text ShopPage 5 / 16
drag 200 1000 850 1000
wait 1.5
expect text ShopPage 4 / 16
screenshot shop.png
click CloseShop
quit
S
run first first.txt --seed 1 --ads off --autoplay --date 2026-06-01
python3 - "$(summary)" <<'PY' || fail "first game: $(summary)"
import json, sys
lobby = json.loads(sys.argv[1])["lobby"]
assert 3 in lobby["ownedBalls"] and lobby["playerBallIndex"] == 0, lobby
PY
[ -s "$dir/shop.png" ] || fail "no shop screenshot"

# Exactly the price of ball 2 (60): bought, in use, nothing left.
python3 - "$dir/first/GameData.txt" <<'PY' || fail "cannot give whistles"
import re, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s2 = re.sub(r'"playerWhistle":\d+', '"playerWhistle":60', s)
assert s2 != s
open(p, "w", encoding="utf-8").write(s2)
PY
cat >"$dir/buy.txt" <<'S'
wait 0.5
expect text whistleCount 60
click ShowShop
wait 0.5
click ToRight
click ToRight
wait 1.5
click BallItem2/Button/Get
wait 0.2
expect text whistleCount 0
expect visible BallItem2/Button/Choose
expect hidden BallItem2/Button/Get
quit
S
run first buy.txt --ads off --date 2026-06-01
python3 - "$(summary)" <<'PY' || fail "purchase: $(summary)"
import json, sys
j = json.loads(sys.argv[1])
assert j["whistles"] == 0 and j["lobby"]["playerBallIndex"] == 2, j
assert j["lobby"]["ownedBalls"] == sorted(j["lobby"]["ownedBalls"]) and 2 in j["lobby"]["ownedBalls"], j
PY

# The free gift: counts down from 00:02:59, opens at 0, pays 10, 20 and 30 after a 5 s video;
# after the third the button is gone, also at the next start, until the next day.
gift() { # slot, balance after it
  printf 'wait 181\nexpect text freeGiftTime Free Gift\nclick ShowGift\nwait 0.5\n'
  printf 'click freeGiftPanel/Card/Slot%s/WatchVideo%s\nwait 6\nexpect text whistleCount %s\n' "$1" "$1" "$2"
  printf 'expect text MessageToast/Text Gift get success.\nexpect hidden freeGiftPanel\n'
}
{
  printf 'wait 0.3\nclick Notice/Card/OK\nwait 0.5\nexpect text freeGiftTime 00:02:59\n'
  printf 'wait 1\nexpect text freeGiftTime 00:02:58\n'
  gift 1 10
  printf 'wait 1\nexpect text freeGiftTime 00:02:5\n'
  gift 2 30
  gift 3 60
  printf 'expect hidden FreeGift\nquit\n'
} >"$dir/gifts.txt"
run gifts gifts.txt --date 2026-06-01 --host-log "$dir/gifts.jsonl"
[ "$(grep -c '"showVideo"' "$dir/gifts.jsonl")" = 3 ] || fail "three gift videos: $(grep showVideo "$dir/gifts.jsonl")"
printf 'wait 2\nexpect hidden FreeGift\nquit\n' >"$dir/same-day.txt"
run gifts same-day.txt --date 2026-06-01
printf 'wait 1\nexpect visible FreeGift\nexpect text freeGiftTime 00:02:5\nquit\n' >"$dir/next-day.txt"
run gifts next-day.txt --date 2026-06-02
python3 - "$(summary)" <<'PY' || fail "next day: $(summary)"
import json, sys
assert json.loads(sys.argv[1])["lobby"]["todayGiftIndex"] == 0
PY

# Play with adverts on: a locked ball is offered, the video plays the game with it, and the
# lobby afterwards is back to the player's own ball.
cat >"$dir/trial.txt" <<'S'
wait 0.3
click Notice/Card/OK
click SinglePlay
wait 0.5
expect visible freeTrialPanel
expect scene lobby
click freeTrialPanel/Card/FreeTrialOK
wait 6
expect hidden freeTrialPanel
wait 3
expect scene main
screenshot trial-game.png
key Back
wait 1.6                     # the pause's advert may be closed after a moment
click Interstitial/Close
wait 0.3
click pausePanel/Card/PauseMenu
wait 3
expect scene lobby
wait 0.5
screenshot trial-lobby.png
quit
S
run trial trial.txt --seed 3 --date 2026-06-01 --host-log "$dir/trial.jsonl"
python3 - "$dir" "$(summary)" <<'PY' || fail "free trial"
import json, sys
d, j = sys.argv[1], json.loads(sys.argv[2])
calls = [json.loads(l) for l in open(d + "/trial.jsonl")]
videos = [c["args"] for c in calls if c["kind"] == "call" and c["method"] == "showVideo"]
assert videos == [["OneKeyFreeTrial"]], videos
tracks = [c["args"][1] for c in calls if c["kind"] == "call" and c["method"] == "TrackEvent"
          and c["args"][0] == "VideoAd"]
assert len(tracks) == 1 and tracks[0].startswith("VideoTag=OneKeyFreeTrial\nTrialName=Ball_"), tracks
assert j["lobby"]["playerBallIndex"] == 0 and j["lobby"]["ownedBalls"] == [0], j
save = open(d + "/trial/GameData.txt").read()
assert '"totalTrialBall":1' in save, save
PY
[ -s "$dir/trial-game.png" ] || fail "no screenshot of the trial game"
echo ok
