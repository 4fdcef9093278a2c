#!/usr/bin/env bash
# Autoplay games on many seeds all end with the game-over panel (a sample; tools/many_games.sh
# runs the five hundred).
set -u
bin=$1
tools="$(dirname "$0")/../../tools"
HOOPHOP=$bin bash "$tools/many_games.sh" 30 1000 1080x1920 300 || exit 1
HOOPHOP=$bin bash "$tools/many_games.sh" 10 2000 768x1024 300 || exit 1
echo ok
