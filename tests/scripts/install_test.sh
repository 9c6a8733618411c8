#!/usr/bin/env bash
# `cmake --install` to a fresh prefix gives a game that runs from there alone: with the source tree
# and the build tree hidden (a private mount namespace lays an empty folder over them), the installed
# game finds its levels, settings, terms and sounds beside itself and plays two levels; every
# installed program answers --version.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
build_dir="$(cd "$2" && pwd)"
version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"

fail() {
  echo "install test: $*" >&2
  exit 1
}

for program in hexfill hexfill-maker hexfill-levels hexfill-headless; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed in $prefix/bin"
  answer="$("$prefix/bin/$program" --version)" || fail "$program --version failed"
  [ "$answer" = "$program $version" ] || fail "$program --version said \"$answer\", not \"$program $version\""
done
[ -f "$prefix/share/hexfill/assets/catalogue.json" ] || fail "the catalogue is not installed"
ls "$prefix"/share/hexfill/generated-assets/sounds/*.wav >/dev/null 2>&1 || fail "the sounds are not installed"

if ! unshare -m true 2>/dev/null && ! unshare -rm true 2>/dev/null; then
  echo "install test: no private mount namespace here (unshare), so the source tree cannot be hidden" >&2
  exit 77
fi
unshare_flags=-m
unshare -m true 2>/dev/null || unshare_flags=-rm

# Inside the namespace the source tree (and the build tree, which may live in it) is an empty
# folder; only the prefix and the scratch folder are left to the game.
mkdir -p "$work/data"
cat >"$work/play.sh" <<SCRIPT
set -eu
mount -t tmpfs hidden "$source_dir"
case "$build_dir" in "$source_dir"/*) ;; *) mount -t tmpfs hidden "$build_dir" ;; esac
[ -z "\$(ls -A "$source_dir")" ]
cd "$work"
env -u HEXFILL_ASSETS_DIR -u HEXFILL_GENERATED_ASSETS_DIR HEXFILL_DATA_DIR="$work/data" \
  "$prefix/bin/hexfill" --autoplay 2 >"$work/autoplay.out" 2>"$work/autoplay.err"
env -u HEXFILL_ASSETS_DIR -u HEXFILL_GENERATED_ASSETS_DIR HEXFILL_DATA_DIR="$work/data" \
  "$prefix/bin/hexfill" --screenshot "$work/shot.png" --frames 10 2>"$work/shot.err"
SCRIPT
if ! unshare $unshare_flags bash "$work/play.sh"; then
  cat "$work"/*.err >&2 2>/dev/null || true
  fail "the installed game did not run with the source tree hidden"
fi
[ "$(grep -c '"levelIndex"' "$work/autoplay.out")" -eq 2 ] || {
  cat "$work/autoplay.out" "$work/autoplay.err" >&2
  fail "the installed game did not play two levels"
}
[ -s "$work/shot.png" ] || fail "the installed game wrote no screenshot"
# A missing asset is logged, not fatal: the installed copy must have found every one.
if grep -i "cannot read asset\|no such file" "$work/autoplay.err" "$work/shot.err"; then
  fail "the installed game missed an asset"
fi
echo "install test: the installed game played two levels from $prefix with the source tree hidden"
