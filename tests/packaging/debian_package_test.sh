#!/usr/bin/env bash
# The Debian package the build makes (scripts/package makes the release one): it holds the
# installed game under /usr, names the libraries the binary links and the font it reads as
# dependencies, and the game it unpacks runs.
# Usage: debian_package_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app_id=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is not installed (scripts/setup installs dpkg-dev)"

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.out" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.out")"
debs=("$scratch"/gatecrash_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no gatecrash_*.deb: $(cat "$scratch/cpack.out")"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libbullet libsqlite3-0 libepoxy0 zlib1g libstdc++6 fonts-dejavu-core; do
  grep -qF "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

contents=$(dpkg-deb -c "$deb")
for file in usr/bin/gatecrash "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml" usr/share/gatecrash/vehicles.json \
  usr/share/gatecrash/levels/level01.json "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  usr/share/man/man6/gatecrash.6.gz; do
  grep -qF "./$file" <<<"$contents" || fail "the package holds no /$file"
done

dpkg-deb -x "$deb" "$scratch/root"
unset GATECRASH_CONTENT_DIR
HOME=$scratch/home "$scratch/root/usr/bin/gatecrash" --headless --seconds 1 \
  --data-dir "$scratch/save" --config-dir "$scratch/config" >"$scratch/run.out" 2>&1 ||
  fail "the unpacked game did not run: $(cat "$scratch/run.out")"
echo "the package holds the game and names its dependencies"
