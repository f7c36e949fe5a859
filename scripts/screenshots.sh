#!/usr/bin/env bash
# Retakes the README's pictures: the program on a fresh installation, on a 1280x800 Xvfb desktop
# with the openbox window manager, as a coach meets it.
#   scripts/screenshots.sh [PROGRAM] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/app/vornella/vornella}")
folder=$(realpath -m "${2:-docs/screenshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# openbox runs its start-up command once it manages the screen: the program, then openbox's end.
cat > "$work/take" <<TAKE
#!/bin/sh
QT_QPA_PLATFORM=xcb '$program' --home '$work/home' --screenshots '$folder'
echo \$? > '$work/code'
openbox --exit
TAKE
chmod +x "$work/take"
xvfb-run -a -s '-screen 0 1280x800x24 -nolisten tcp' openbox --startup "$work/take" 2>&1 | grep -v '^Openbox-Message' || true
exit "$(cat "$work/code" 2>/dev/null || echo 1)"
