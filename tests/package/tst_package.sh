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
         ./usr/lib/vornella/modules/libvornella-deckbeeps.so; do
  grep -qx -- "$f" <<<"$listing" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')

root=$scratch/root
dpkg -x "$deb" "$root"
# Every library the programs load directly comes from a Debian package that Depends names, and none
# is bundled.
cache=$(ldconfig -p)
for program in vornella vornella-cli vornella-board; do
  for lib in $(objdump -p "$root/usr/bin/$program" | awk '/NEEDED/ {print $2}'); do
    path=$(awk -v l="$lib" '$1 == l {print $NF}' <<<"$cache" | sed -n 1p)
    [ -n "$path" ] || fail "$program needs $lib, which the system does not have"
    owner=$( (dpkg -S "$(readlink -f "$path")" || dpkg -S "$path") 2>/dev/null | sed -n '1s/:.*//p')
    [ -n "$owner" ] || fail "no Debian package holds $lib"
    grep -qxF "$owner" <<<"$depended" || fail "Depends does not name $owner (for $lib): $depends"
  done
done
# The program's own sound module is the one shared object it carries.
if grep -E '\.so(\.|$)' <<<"$listing" | grep -qvx './usr/lib/vornella/modules/libvornella-deckbeeps.so'; then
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
"$root/usr/bin/vornella-cli" --help | grep -q '^  init ' || fail "vornella-cli --help lists no commands"
"$root/usr/bin/vornella-cli" --home "$scratch/home" init >/dev/null || fail "init from the unpacked tree"
"$root/usr/bin/vornella-cli" --home "$scratch/home" dump SET | grep -q . || fail "init wrote no library"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/vornella" --home "$scratch/home" --exit-when-idle >/dev/null ||
  fail "the desktop program from the unpacked tree"
after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the programs wrote below the installed tree: $(diff <(echo "$before") <(echo "$after"))"
echo "ok"
