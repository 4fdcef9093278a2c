#!/usr/bin/env bash
# Bot-against-bot battles reach a result on most seeds, and the summary says which.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
decided=0
for seed in 1 2 3 4 5; do
  line=$("$bin" --headless --data-dir "$dir/$seed" --seed $seed --start battle --autoplay --network on \
    --seconds 90 --summary 2>/dev/null | tail -n 1)
  result=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["result"])' "$line") || { echo "FAIL: $line"; exit 1; }
  case "$result" in win|lose|draw) decided=$((decided + 1)) ;; none) ;; *) echo "FAIL: result $result"; exit 1 ;; esac
done
[ $decided -ge 3 ] || { echo "FAIL: only $decided of 5 battles decided"; exit 1; }
# Without a network the battle stops at once and is never decided.
line=$("$bin" --headless --data-dir "$dir/off" --seed 1 --start battle --autoplay --network off --seconds 3 --summary 2>/dev/null | tail -n 1)
python3 -c 'import json,sys; s=json.loads(sys.argv[1]); assert s["isBattleOver"] and s["result"]=="none", s' "$line" || { echo "FAIL: offline $line"; exit 1; }
echo "ok ($decided of 5 decided)"
