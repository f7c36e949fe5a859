#!/usr/bin/env bash
# Every command vornella-cli lists in its --help is described in its manual page and completed by
# its bash completion, and every manual page reads without a warning.
set -euo pipefail
cli=$1
packaging=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
commands=$("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
[ -n "$commands" ] || fail "vornella-cli --help lists no commands"
page=$packaging/man/vornella-cli.1
completion=$packaging/completion/vornella-cli
for c in $commands; do
  roff=${c//-/\\-}
  # A command's entry starts its line: ".B name", ".BI \"name ...", or "\fBname\fR ..." / "\fBname ...".
  grep -qF -e ".B $roff" -e ".BI \"$roff " -e "\\fB$roff\\fR" -e "\\fB$roff " "$page" ||
    fail "the manual page does not describe $c"
  grep -q "commands=\".*\\b$c\\b" "$completion" || fail "the completion does not offer $c"
done
for p in "$packaging"/man/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$p" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$(basename "$p"): $warnings"
done
bash -n "$completion" || fail "the completion does not parse"
echo "ok: $(echo $commands | wc -w) commands"
