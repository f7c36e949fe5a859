#!/usr/bin/env bash
# Retakes the README's pictures: the program on a fresh installation, on a 1280x800 Xvfb desktop
# with the openbox window manager, as a coach meets it (VORNELLA_DESKTOP=1024x768 takes them at
# another size).
#   scripts/screenshots.sh [PROGRAM] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/app/vornella/vornella}")
folder=$(realpath -m "${2:-docs/screenshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A season in the training log, for its pictures.
mkdir -p "$work/home/DATA"
scripts/sample-log.py "$work/home" 1000 > /dev/null
scripts/on-desktop.sh "${VORNELLA_DESKTOP:-1280x800}" \
  env QT_QPA_PLATFORM=xcb "$program" --home "$work/home" --screenshots "$folder"
