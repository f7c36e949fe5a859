#!/usr/bin/env bash
# Retakes the README's pictures of the deck display: ten staged lanes (amber, a send-off, WAIT,
# HOLD, DONE, running) full screen on an Xvfb desktop with the openbox window manager, at 1920x1080
# with 1, 4 and 10 lanes and at 1024x768 with 10; and the display of another machine that follows
# the run (vornella --deck --follow), paired with the run's remote on the loopback and live from its
# feed, at 1920x1080 with 6.
#   scripts/deck-screenshots.sh [BENCH_DECKDISPLAY] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bench/deck/bench_deckdisplay}")
folder=$(realpath -m "${2:-docs/screenshots}")
mkdir -p "$folder"
status=0
for shot in 1920x1080:1 1920x1080:4 1920x1080:10 1024x768:10; do
  size=${shot%%:*}
  lanes=${shot##*:}
  scripts/on-desktop.sh "$size" env QT_QPA_PLATFORM=xcb "$program" \
    --shot "$folder/deck-display-$size-$lanes.png" --lanes "$lanes" || status=1
done
scripts/on-desktop.sh 1920x1080 env QT_QPA_PLATFORM=xcb "$program" \
  --shot "$folder/deck-follow-1920x1080-6.png" --lanes 6 --follow || status=1
exit $status
