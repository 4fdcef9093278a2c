#!/usr/bin/env bash
# A single game from the lobby: pause and resume, two continues after a video, the game-over
# panel, a replay and the way back to the menu; then a second start finds everything kept.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$dir/flow.txt" <<'S'
wait 0.5
expect scene lobby
click Host/Notice/Card/OK   # the parents' note of a first start
wait 0.3
click SinglePlay
wait 0.3
click FreeTrialClose   # ads are on: the free trial offer comes first
wait 3
expect scene main
key Back
wait 1.6               # the pause's advert may be closed after a moment
click Host/Interstitial/Close
wait 0.3
click PauseResume
wait 12
click WatchVideo
wait 6
wait 12
click WatchVideo
wait 6
wait 12
click CancelSaveMe
wait 0.5
screenshot gameover.png
click GameOverReplay
wait 0.5
expect scene main
key Back
wait 1.6
click Host/Interstitial/Close
wait 0.3
click PauseMenu
wait 3
expect scene lobby
quit
S
(cd "$dir" && "$bin" --headless --data-dir "$dir/data" --seed 4 --host-log "$dir/host.jsonl" --script "$dir/flow.txt" \
  >"$dir/out" 2>"$dir/err") || fail "flow: $(tail -3 "$dir/err")"
[ -s "$dir/gameover.png" ] || fail "no game-over screenshot"
python3 - "$dir" <<'PY' || fail "host log or save file"
import json, sys
d = sys.argv[1]
lines = [json.loads(l) for l in open(d + "/host.jsonl")]
calls = [(l["method"], l.get("args", [])) for l in lines if l["kind"] == "call"]
assert calls.count(("showVideo", ["Game"])) == 2, calls
tracks = [a for m, a in calls if m == "TrackEvent"]
assert ["VideoAd", "VideoTag=GameSaveMe"] in tracks, tracks
callbacks = [l for l in lines if l["kind"] == "callback"]
assert len(callbacks) == 2 and all(c["method"] == "VideoRewardResult" and c["arg"] == "Game" for c in callbacks)
save = open(d + "/data/GameData.txt").read()
assert '"totalSaveMe":2' in save and '"totalPlayTimes":1' in save, save
PY

# An autoplayed game to its end, without adverts, sets the high score and submits it.
out=$("$bin" --headless --data-dir "$dir/data" --seed 1 --start game --autoplay --ads off --seconds 120 \
  --host-log "$dir/host2.jsonl" --summary 2>/dev/null | tail -n 1)
python3 - "$dir" "$out" <<'PY' || fail "second start: $out"
import json, sys
d, summary = sys.argv[1], json.loads(sys.argv[2])
assert summary["isGameOver"], summary
calls = [json.loads(l) for l in open(d + "/host2.jsonl")]
submits = [c["args"] for c in calls if c["kind"] == "call" and c["method"] == "submitScoreByScore"]
assert submits == [[str(summary["score"])]], (submits, summary)
prefs = open(d + "/data/prefs.txt").read()
assert "highScore=" + str(summary["score"]) in prefs, prefs
save = open(d + "/data/GameData.txt").read()
assert '"totalSaveMe":2' in save and '"totalPlayTimes":2' in save, save
PY
echo ok
