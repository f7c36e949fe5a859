#!/usr/bin/env bash
# Retakes the README's pictures: the program on a fresh installation, on a 1280x800 Xvfb desktop
# with the openbox window manager, as a coach meets it.
#   scripts/screenshots.sh [PROGRAM] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/vornella/vornella}
folder=${2:-docs/screenshots}
home=$(mktemp -d)
trap 'kill ${wm:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$home"' EXIT
# -displayfd picks a free display and tells its number once the server is ready.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
read -r -u "$fd" display
export DISPLAY=":$display"
openbox &
wm=$!
sleep 1
QT_QPA_PLATFORM=xcb "$program" --home "$home" --screenshots "$folder"
