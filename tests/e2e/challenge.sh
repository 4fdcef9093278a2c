#!/usr/bin/env bash
# Challenge mode from the lobby: level 1 passed opens level 2 on the way back to the panel; a
# failed level offers the save-me once, the video continues it, the second failure is final;
# and --start challenge=N reports the level in the summary.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The bot plays level 1 once the script has chosen it in the panel.
cat >"$dir/pass.txt" <<'S'
wait 0.5
expect scene lobby
click Notice/Card/OK
wait 0.5
click OpenChallengePanel
wait 0.5
click Level1
wait 0.5
click challengeInfo/PlayChallenge
wait 3
expect scene challenge
wait 40
click challengeTips/Card/ExitChallenge
wait 3
expect scene lobby
click Level2
wait 0.5
click challengeInfo/PlayChallenge
wait 3
expect scene challenge
quit
S
(cd "$dir" && "$bin" --headless --data-dir "$dir/data" --seed 3 --autoplay --host-log "$dir/host.jsonl" \
  --script "$dir/pass.txt" >"$dir/out" 2>"$dir/err") || fail "pass flow: $(tail -3 "$dir/err")"
grep -q "ChallengeLevel _|_ 2" "$dir/data/GameData.txt" || fail "level 2 was not saved as open"

# Nobody plays level 1: the clock runs out, the video continues it, the clock runs out again.
cat >"$dir/fail.txt" <<'S'
wait 0.5
click Notice/Card/OK
wait 0.5
click OpenChallengePanel
wait 0.3
click Level1
wait 0.3
click challengeInfo/PlayChallenge
wait 3
expect scene challenge
click PlayGame
wait 0.5
key Back
wait 0.5
click pausePanel/Card/PauseResume
wait 31
expect visible saveMePanel
key Back                        # a pause during the offer shows above it
wait 0.5
click pausePanel/Card/PauseResume
wait 0.5
click saveMePanel/Card/ChallengeSaveMeOk
wait 6
click PlayGame
wait 31
screenshot failed.png
click challengeTips/Card/PauseReplay
wait 3
expect scene challenge
key Back
wait 0.5
click pausePanel/Card/PauseMenu
wait 3
expect scene lobby
quit
S
(cd "$dir" && "$bin" --headless --data-dir "$dir/fresh" --seed 3 --host-log "$dir/host2.jsonl" \
  --script "$dir/fail.txt" >"$dir/out2" 2>"$dir/err2") || fail "fail flow: $(tail -3 "$dir/err2")"
[ -s "$dir/failed.png" ] || fail "no screenshot of the failed level"
python3 - "$dir/host2.jsonl" <<'PY' || fail "host log of the failed level"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
calls = [(l["method"], l.get("args", [])) for l in lines if l["kind"] == "call"]
assert calls.count(("StartLevel", ["Challenge-1"])) == 1, calls
assert calls.count(("showVideo", ["ChallengeSaveMe"])) == 1, calls
assert calls.count(("FailLevel", ["Challenge-1"])) == 1, calls
assert not any(m == "FinishLevel" for m, _ in calls), calls
assert ("TrackEvent", ["GameMode", "GameMode=Challenge"]) in calls, calls
assert ("TrackEvent", ["VideoAd", "VideoTag=ChallengeSaveMe"]) in calls, calls
PY

# Back during the save-me offer, and out through the pause panel to the lobby.
cat >"$dir/leave.txt" <<'S'
wait 0.5
click PlayGame
wait 31
expect visible saveMePanel
key Back
wait 0.5
click pausePanel/Card/PauseMenu
wait 3
expect scene lobby
quit
S
"$bin" --headless --data-dir "$dir/leave" --seed 3 --start challenge=1 --script "$dir/leave.txt" \
  >/dev/null 2>"$dir/leave.err" || fail "leaving from the save-me offer: $(tail -3 "$dir/leave.err")"

# Started directly, a level reports itself; a bad level number is refused.
out=$("$bin" --headless --data-dir "$dir/direct" --seed 3 --start challenge=5 --autoplay --seconds 60 \
  --summary 2>/dev/null | tail -n 1)
python3 - "$out" <<'PY' || fail "summary: $out"
import json, sys
j = json.loads(sys.argv[1])
assert j["scene"] == "challenge" and j["level"] == 5 and j["kind"] == "LINE", j
assert j["result"] in ("pass", "fail", "none") and j["lives"] >= 0, j
for k in ("score", "baskets", "perfects", "pickups"):
    assert isinstance(j[k], int), k
PY
# A direct start on a fresh install keeps the records as the lobby's start-up would: the pass
# saves the statistics beside the open level, and the lobby later finds the day already counted.
"$bin" --headless --data-dir "$dir/direct1" --seed 3 --date 2026-03-02 --start challenge=1 --autoplay \
  --seconds 60 --summary 2>/dev/null | tail -n 1 | grep -q '"result":"pass"' || fail "level 1 was not passed"
"$bin" --headless --data-dir "$dir/direct1" --date 2026-03-02 --seconds 0.5 --summary 2>/dev/null |
  tail -n 1 >"$dir/direct1.json" || fail "the lobby after a direct start"
python3 - "$dir/direct1/GameData.txt" "$dir/direct1.json" <<'PY' || fail "records after a direct start"
import json, re, sys
save = open(sys.argv[1], encoding="utf-8").read()
assert "Int32 _|_ ChallengeLevel _|_ 2\n" in save, save
info = re.search(r"GameInfoModel _\|_ GameInfo _\|_ (\{.*\})", save)
assert info, save
info = json.loads(info.group(1))
assert info["totalChallenges"] == 2 and info["totalLoginDay"] == 1, info
lobby = json.load(open(sys.argv[2]))["lobby"]
assert lobby["loginDays"] == 1 and lobby["challengeDays"] == 1, lobby
PY

for bad in challenge=0 challenge=21 challenge=x; do
  "$bin" --headless --start $bad --seconds 1 >/dev/null 2>&1
  [ $? -eq 2 ] || fail "--start $bad was not refused"
done
echo ok
