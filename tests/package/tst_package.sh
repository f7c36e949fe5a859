#!/usr/bin/env bash
# Builds the Debian package into a scratch folder and checks it as a Debian desktop would: lintian
# without errors, the desktop entry and the metainfo valid, every file in place, the size, and the
# unpacked programs working with the system's libraries.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The build's own output goes to a log, shown when the build fails: a failure says why. Four jobs,
# since the build runs beside the other tests.
if ! CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} \
    "$source_dir/scripts/package.sh" "$scratch/out" >"$scratch/package.log" 2>&1; then
  tail -n 80 "$scratch/package.log" >&2
  fail "scripts/package.sh failed"
fi
deb=$(tail -n 1 "$scratch/package.log")
[ -f "$deb" ] || fail "no package written"
[ "$(ls "$scratch/out" | wc -l)" -eq 1 ] || fail "more than one file in the output folder"
case "$(basename "$deb")" in
  vornella_*_"$(dpkg --print-architecture)".deb) ;;
  *) fail "unexpected package name $(basename "$deb")" ;;
esac
size=$(stat -c %s "$deb")
[ "$size" -lt 8000000 ] || fail "the package is $size bytes"
echo "package $(basename "$deb"): $size bytes"

lint=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -n "$lint" ] && echo "$lint"
if grep -q '^E:' <<<"$lint"; then fail "lintian reports errors"; fi

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/vornella ./usr/bin/vornella-cli ./usr/bin/vornella-board \
         ./usr/share/applications/vornella.desktop \
         ./usr/share/metainfo/org.vornella.Vornella.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/vornella.svg \
         ./usr/share/icons/hicolor/48x48/apps/vornella.png \
         ./usr/share/icons/hicolor/256x256/apps/vornella.png \
         ./usr/share/man/man1/vornella.1.gz ./usr/share/man/man1/vornella-cli.1.gz \
         ./usr/share/man/man1/vornella-board.1.gz \
         ./usr/share/bash-completion/completions/vornella-cli \
         ./usr/share/doc/vornella/copyright ./usr/share/doc/vornella/changelog.gz \
         ./usr/lib/vornella/modules/libvornella-deckbeeps.so \
         ./usr/lib/vornella/modules/libvornella-cli-tools.so; do
  grep -qx -- "$f" <<<"$listing" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')

root=$scratch/root
dpkg -x "$deb" "$root"
modules="./usr/lib/vornella/modules/libvornella-deckbeeps.so ./usr/lib/vornella/modules/libvornella-cli-tools.so"
# Every library the programs and their modules load directly comes from a Debian package that
# Depends names, and none is bundled.
cache=$(ldconfig -p)
for program in usr/bin/vornella usr/bin/vornella-cli usr/bin/vornella-board $modules; do
  for lib in $(objdump -p "$root/$program" | awk '/NEEDED/ {print $2}'); do
    path=$(awk -v l="$lib" '$1 == l {print $NF}' <<<"$cache" | sed -n 1p)
    [ -n "$path" ] || fail "$program needs $lib, which the system does not have"
    owner=$( (dpkg -S "$(readlink -f "$path")" || dpkg -S "$path") 2>/dev/null | sed -n '1s/:.*//p')
    [ -n "$owner" ] || fail "no Debian package holds $lib"
    grep -qxF "$owner" <<<"$depended" || fail "Depends does not name $owner (for $lib): $depends"
  done
done
# The programs' own modules are the only shared objects it carries.
if grep -E '\.so(\.|$)' <<<"$listing" | grep -qvxF "$(tr ' ' '\n' <<<"$modules")"; then
  fail "the package bundles a shared library"
fi
desktop-file-validate "$root/usr/share/applications/vornella.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vornella.Vornella.metainfo.xml" ||
  fail "metainfo"
for page in vornella vornella-cli vornella-board; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
bash -n "$root/usr/share/bash-completion/completions/vornella-cli" || fail "completion"

before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
for program in vornella vornella-cli vornella-board; do
  version=$(env -u DISPLAY QT_QPA_PLATFORM= "$root/usr/bin/$program" --version) || fail "$program --version"
  grep -q "2\.0" <<<"$version" || fail "$program --version printed $version"
done
cli=$root/usr/bin/vornella-cli
home=$scratch/home
# The commands --help lists (tst_manuals holds the manual page and the completion to them).
listed=$("$cli" --help | awk '/^  [a-z]/ {print $1}' | tr '\n' ' ')
[ -n "$listed" ] || fail "vornella-cli --help lists no commands"

# Every command works from the unpacked tree, the ones of the tools module (found where the package
# puts it) as well; the board commands drive the unpacked virtual board over a pseudo-terminal pair.
socat pty,raw,echo=0,link="$scratch/near" pty,raw,echo=0,link="$scratch/far" &
socat=$!
board=
trap 'kill $socat $board 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -e "$scratch/near" ] && [ -e "$scratch/far" ] && break; sleep 0.05; done
env -u DISPLAY QT_QPA_PLATFORM= "$root/usr/bin/vornella-board" --type ZOR --lines 6 --scroll 1 \
  --port "$scratch/far" --text >"$scratch/board" 2>&1 &
board=$!
mkdir -p "$scratch/update/PROGS" "$scratch/backups"
echo new >"$scratch/update/PROGS/NEW.TXT"
# Each line: what gives the command its standard input (the last command's output is $scratch/said),
# then the command, both as the shell reads them.
ran=""
while IFS='|' read -r input command; do
  eval "words=($command)"
  eval "$input" | timeout 120 "$cli" --home "$home" "${words[@]}" >"$scratch/said.new" 2>"$scratch/err" ||
    fail "vornella-cli ${words[*]} from the unpacked tree: $(cat "$scratch/err")"
  mv "$scratch/said.new" "$scratch/said"
  ran="$ran${words[0]} "
  # The installation trusts the key that signs the update.
  if [ "${words[0]}" = update-key ]; then
    printf '[Update]\nPublicKey=%s\n' "$(cat "$scratch/maker.pub")" >>"$home/VORNELLA.INI"
  fi
done <<'COMMANDS'
true|init
true|dump SET
true|reindex
true|setup --lane 1 "MONDAY AEROBIC"
true|run --device "$scratch/near" --speed 1000
true|ez --device "$scratch/near" --speed 1000 --lane 1 "1 x 25 free @ 0:30"
true|log --pdf "$scratch/log.pdf"
true|clock --device "$scratch/near" --seconds 1
true|test-board --device "$scratch/near"
true|print set "SPRINT 8X25" --pdf "$scratch/set.pdf"
true|search sets --name SPRINT
true|message list
true|show set "SPRINT 8X25"
cat "$scratch/said"|add-set SPRINT "SPRINT AGAIN" -
true|export-text "MONDAY AEROBIC"
sed '1s/.*/WORKOUT MONDAY AGAIN/' "$scratch/said"|import-text -
true|export "$scratch/all.zwk" --all
true|import "$scratch/all.zwk" --add
true|backup "$scratch/backups"
true|restore "$(ls "$scratch"/backups/VNBU_*.ZIP)"
true|update-key "$scratch/maker"
true|update-pack --key "$scratch/maker.key" "$scratch/update" "$scratch/VN2UPDATE.zip"
true|update "$scratch/VN2UPDATE.zip"
COMMANDS
sorted() { tr ' ' '\n' <<<"$1" | sort | tr '\n' ' '; }
[ "$(sorted "$ran")" = "$(sorted "$listed")" ] || fail "the unpacked tree ran the commands $ran; --help lists $listed"
[ -s "$scratch/set.pdf" ] && [ -s "$scratch/log.pdf" ] || fail "print and log from the unpacked tree wrote no PDF"
[ -f "$home/PROGS/NEW.TXT" ] || fail "update from the unpacked tree installed nothing"
sleep 1
grep -q 'WORK OUT DONE' "$scratch/board" || fail "the unpacked board showed no lane run: $(tail -n 5 "$scratch/board")"
kill $board $socat
board=
socat=
QT_QPA_PLATFORM=offscreen "$root/usr/bin/vornella" --home "$scratch/home" --exit-when-idle >/dev/null ||
  fail "the desktop program from the unpacked tree"
after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the programs wrote below the installed tree: $(diff <(echo "$before") <(echo "$after"))"
echo "ok"
