#!/usr/bin/env bash
# Plays many autoplay games headless, in parallel, and reports how many ended with the game-over
# panel and the mean score. Usage: tools/many_games.sh [games] [first-seed] [WxH] [seconds]
# Prints one line per game that never ended, then a summary line; exits 1 if any never ended.
set -uo pipefail
games=${1:-500}
first=${2:-1}
size=${3:-1080x1920}
seconds=${4:-240}
bin=${HOOPHOP:-"$(dirname "$0")/../build/hoophop"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seq "$first" $((first + games - 1)) | xargs -P "$(nproc)" -I{} sh -c \
  "'$bin' --headless --autoplay --ads off --start game --size $size --seed {} --seconds $seconds \
     --data-dir '$work/d{}' --summary 2>/dev/null | tail -n 1 | sed 's/^/{} /' > '$work/r{}'"
cat "$work"/r* | awk -v size="$size" '
  { seed = $1; line = $0; sub(/^[0-9]+ /, "", line)
    over = line ~ /"isGameOver":true/
    match(line, /"score":[0-9]+/); score = substr(line, RSTART + 8, RLENGTH - 8) + 0
    n++; total += score
    if (over) ended++; else print "seed " seed " never ended: " line }
  END { printf "%s: %d of %d games ended, mean score %.1f\n", size, ended, n, n ? total / n : 0
        exit ended == n ? 0 : 1 }'
