#!/usr/bin/env bash
# The game as a player gets it: installed under a scratch prefix, the prefix moved elsewhere,
# and played from another folder with nothing of the build tree in sight. Checks its version,
# one level with the autopilot, its progress, the command line of its menu entry, its icons and
# manual page, and its desktop files with the desktop's own validators.
# Usage: installed_game_test.sh CMAKE BUILD_DIR SOURCE_CONTENT VERSION APP_ID ICON_SIZE...
set -euo pipefail
cmake=$1 build=$2 source_content=$3 version=$4 app_id=$5
shift 5
sizes=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  [[ -n $1 && -x $1 ]] || fail "$2 is not installed (scripts/setup installs the package $3)"
}

"$cmake" --install "$build" --prefix "$scratch/staged" >/dev/null
mv "$scratch/staged" "$scratch/moved"
prefix=$scratch/moved
game=$prefix/bin/gatecrash
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config
unset GATECRASH_CONTENT_DIR

echo "--version"
out=$("$game" --version)
[[ $out =~ ^gatecrash\ ${version//./\\.}\ \(commit\ ([0-9a-f]+(-dirty)?|unknown)\)$ ]] ||
  fail "--version printed \"$out\", expected \"gatecrash $version (commit ...)\""

echo "one level with the autopilot"
"$game" --headless --level 1 --vehicle 1 --mode 1 --autopilot --frame-dt 0.0166667 \
  --seconds 40 --trace run.jsonl >run.out 2>&1 || fail "the level run failed: $(cat run.out)"
grep -q '"key":"GameOver","kind":"pref.set".*"value":"LevelComplete"' run.jsonl ||
  fail "the autopilot did not complete level 1 (trace in run.jsonl)"

echo "progress show"
out=$("$game" progress show)
grep -qF "Progress in $XDG_DATA_HOME/gatecrash/progress.db" <<<"$out" ||
  fail "progress show did not read the player's save: $out"
grep -qF "TotalEarning (int) = 150" <<<"$out" || fail "the level's pay is not in the save: $out"

echo "the menu entry's command line"
entry=$prefix/share/applications/$app_id.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "$entry has no Exec line"
# The menu runs its command through the PATH, where the installed bin/ is.
(PATH="$prefix/bin:$PATH" && $command --headless --seconds 1 --trace menu.jsonl >menu.out 2>&1) ||
  fail "the menu entry's command \"$command\" failed: $(cat menu.out)"
grep -q '"kind":"app.start".*"scene":"Splash"' menu.jsonl || fail "the menu entry's command did not open on the title card"

echo "icons"
for size in "${sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon at $icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
  height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
  [[ $width == "$size" && $height == "$size" ]] ||
    fail "$icon is ${width}x${height}, expected ${size}x${size}"
done

echo "manual page"
need "${GROFF:-}" groff groff-base
page=$prefix/share/man/man6/gatecrash.6.gz
[ -f "$page" ] || fail "no manual page at $page"
warnings=$(gzip -dc "$page" | "$GROFF" -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
roff=$(gzip -dc "$page" | sed 's/\\-/-/g')
for option in $("$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$roff" || fail "--help lists $option but the manual page does not"
done

echo "desktop validators"
need "${DESKTOP_FILE_VALIDATE:-}" desktop-file-validate desktop-file-utils
need "${APPSTREAMCLI:-}" appstreamcli appstream
"$DESKTOP_FILE_VALIDATE" "$entry" || fail "desktop-file-validate rejects $entry"
"$APPSTREAMCLI" validate-tree --no-net --explain "$prefix" ||
  fail "appstreamcli rejects the metadata under $prefix"

echo "a level in a window, drawn with the installed shaders"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --level 1 --vehicle 1 --mode 1 \
  --frame-dt 0.0166667 --seconds 0.5 --screenshot shot.png >window.out 2>&1 ||
  fail "the level in a window failed: $(cat window.out)"
if grep -q 'shader' window.out; then
  fail "the installed shaders do not draw: $(cat window.out)"
elif grep -q 'running headless' window.out; then
  echo "  (no OpenGL context here: $(cat window.out))"
else
  [ -s shot.png ] || fail "the level in a window wrote no screenshot: $(cat window.out)"
fi

echo "the installed content, and GATECRASH_CONTENT_DIR over it"
rm "$prefix/share/gatecrash/vehicles.json"
if "$game" --headless --seconds 1 >gone.out 2>&1; then
  fail "the game started without its installed vehicles.json"
fi
grep -qF "$prefix/share/gatecrash/vehicles.json" gone.out ||
  fail "the game did not read its content beside the binary: $(cat gone.out)"
GATECRASH_CONTENT_DIR=$source_content "$game" --headless --seconds 1 >override.out 2>&1 ||
  fail "GATECRASH_CONTENT_DIR did not override the installed content: $(cat override.out)"

echo "the installed game passed every check"
