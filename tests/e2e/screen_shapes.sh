#!/usr/bin/env bash
# Every screen shape plays: the bot scores on 3:4 screens at least 70% of what it scores at
# 9:16 on the same seeds, and a landscape run plays the portrait game between side bars.
set -u
bin=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mean_score() { # size
  for seed in $(seq 1 12); do
    "$bin" --headless --autoplay --ads off --start game --size "$1" --seed "$seed" --seconds 300 \
      --data-dir "$dir/$1-$seed" --summary 2>/dev/null | tail -n 1 &
  done | python3 -c 'import json,sys; s=[json.loads(l)["score"] for l in sys.stdin]; print(sum(s)/len(s))'
  wait
}
portrait=$(mean_score 1080x1920)
for size in 768x1024 1536x2048; do
  m=$(mean_score $size)
  python3 -c "import sys; sys.exit(0 if $m >= 0.7 * $portrait else 1)" ||
    fail "$size scores $m on average, 9:16 scores $portrait"
  echo "$size: $m against $portrait at 1080x1920"
done

cat >"$dir/land.txt" <<'S'
wait 1
expect visible PauseGame
expect visible TapHint
tap 200 600
wait 0.5
key Back
wait 1.6
expect visible pausePanel
click Host/Interstitial/Close   # the pause's advert, closable after a moment
wait 0.3
click Canvas/pausePanel/Card/PauseResume
wait 0.5
screenshot land.png
quit
S
(cd "$dir" && "$bin" --headless --size 1280x720 --start game --data-dir "$dir/land" \
  --script "$dir/land.txt" >/dev/null 2>"$dir/err") || fail "landscape flow: $(tail -3 "$dir/err")"
python3 - "$dir/land.png" <<'PY' || fail "the landscape screenshot is not 1280x720"
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert struct.unpack(">II", head[16:24]) == (1280, 720)
PY
echo ok
