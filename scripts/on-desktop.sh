#!/usr/bin/env bash
# Runs one command on a fresh Xvfb desktop of the given size with the openbox window manager, the
# desktop a coach meets, and exits with the command's status.
#   scripts/on-desktop.sh WIDTHxHEIGHT COMMAND [ARGUMENT ...]
set -euo pipefail
size=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# openbox runs its start-up command once it manages the screen: the command, then openbox's end.
cat > "$work/take" <<TAKE
#!/usr/bin/env bash
$(printf '%q ' "$@")
echo \$? > '$work/code'
openbox --exit
TAKE
chmod +x "$work/take"
xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" openbox --startup "$work/take" 2>&1 | grep -v '^Openbox-Message' || true
exit "$(cat "$work/code" 2>/dev/null || echo 1)"
