#!/usr/bin/env bash
# scripts/play run from a folder of one's own: a level file and a screenshot named relative to that
# folder are read and written there, not in the repository.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mine"
# A level only this folder has: one cell and the one piece that covers it.
printf '{"positions": "0,0|", "pieces": "0,0-0,0|"}\n' >"$work/mine/tiny.json"
cd "$work/mine"
shot="play-paths-$$.png"
HEXFILL_DATA_DIR="$work/data" "$root/scripts/play" --level tiny.json --screenshot "$shot" --frames 2
if [ -e "$root/$shot" ]; then
  rm -f "$root/$shot"
  echo "the screenshot went to the repository, not to the caller's folder" >&2
  exit 1
fi
if [ ! -s "$work/mine/$shot" ]; then
  echo "no screenshot in the caller's folder" >&2
  exit 1
fi
