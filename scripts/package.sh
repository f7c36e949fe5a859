#!/usr/bin/env bash
# Builds the Debian package: a stripped, hardened release build in build/package-build, then the one
# vornella_<version>_<arch>.deb into OUTDIR (default build/package/). Needs a clone and the packages
# of scripts/packages.txt, which it installs when they are missing.
#   scripts/package.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/package}
scripts/deps.sh
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=build/package-build

# Debian's own hardening and optimisation flags, as a Debian build of the package would use.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$work" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORNELLA_TESTS=OFF -DVORNELLA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build "$work"
rm -rf "$work/cpack"
(cd "$work" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
deb=$(find "$work/cpack" -maxdepth 1 -name 'vornella_*.deb' -print -quit)
[ -n "$deb" ] || { echo "package.sh: cpack wrote no package" >&2; exit 1; }
mv -f "$deb" "$out/"
echo "$out/$(basename "$deb")"
