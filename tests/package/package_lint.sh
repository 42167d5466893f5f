#!/bin/sh
# package_lint.sh SOURCE_DIR BUILD_DIR WORK_DIR: builds the three Debian packages from BUILD_DIR's
# installed tree, checks their contents and runs lintian on them; any error or warning fails.
set -eu
src=$1 build=$2 work=$3

for tool in lintian dpkg-buildpackage dh; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package test: skipped: $tool is not installed (./run test installs lintian and debhelper)"
    exit 0
  fi
done

fail() { echo "package test: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/src"
cp -R "$src/debian" "$work/src/"
rm -rf "$work/src/debian/build" "$work/src/debian/tmp"
if ! (cd "$work/src" && BULWARK_PREBUILT="$build" dpkg-buildpackage -us -uc -b -d >"$work/build.log" 2>&1); then
  cat "$work/build.log" >&2
  fail "dpkg-buildpackage failed"
fi

# What each package must hold, and what it must not.
contents() { dpkg-deb -c "$work"/"$1"_*.deb | awk '{ print $6 }'; }
need() {
  pkg=$1; shift
  list=$(contents "$pkg")
  for path in "$@"; do
    echo "$list" | grep -qx "./$path" || fail "$pkg lacks $path"
  done
}
need bulwark usr/games/bulwark usr/share/applications/bulwark.desktop \
  usr/share/metainfo/invalid.bulwark.Bulwark.metainfo.xml usr/share/icons/hicolor/48x48/apps/bulwark.png \
  usr/share/man/man6/bulwark.6.gz usr/share/doc/bulwark/copyright
need bulwark-data usr/share/bulwark/level/level1/level1.json usr/share/bulwark/maps/level1.tmx
need bulwark-tools usr/games/bulwark-tool usr/share/man/man6/bulwark-tool.6.gz
font=$(dpkg-deb -c "$work"/bulwark-data_*.deb | grep ' ./usr/share/bulwark/fonts/my_ttf.ttf -> ') ||
  fail "bulwark-data does not link its font to fonts-dejavu-core's"
case "$font" in *"-> ../../fonts/truetype/dejavu/DejaVuSans-Bold.ttf") ;; *) fail "font link: $font" ;; esac
if contents bulwark | grep -q '^\./usr/share/bulwark/'; then fail "the game's package carries data files"; fi
if contents bulwark | grep -q 'bulwark-tool'; then fail "the game's package carries bulwark-tool"; fi
dpkg-deb -f "$work"/bulwark_*.deb Depends | grep -q 'bulwark-data (=' || fail "bulwark does not depend on bulwark-data"
if dpkg-deb -f "$work"/bulwark_*.deb Depends | grep -q 'libcairo'; then fail "bulwark depends on the tool's libraries"; fi
for lib in libcairo2 libgles2 libssl3; do  # opened on first use: no shlibs dependency names them
  dpkg-deb -f "$work"/bulwark-tools_*.deb Depends | grep -qw "$lib" || fail "bulwark-tools does not depend on $lib"
done

lintian --fail-on error,warning --info --display-info "$work"/*.changes || fail "lintian reports an error or a warning"
echo "package test: ok"
