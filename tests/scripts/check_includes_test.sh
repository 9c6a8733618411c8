#!/usr/bin/env bash
# scripts/check-includes on a small tree of its own: a clean tree passes, and each file that breaks
# one rule is named, with its line, and fails the check.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
mkdir -p scripts src/levelgen src/platform/engine/objects src/platform/engine/values src/platform/store src/platform/sdl src/rules src/framework src/scenes apps/game
cp "$root/scripts/check-includes" scripts/

put() {  # put FILE LINE...: a file of include lines
  local file=$1
  shift
  printf '%s\n' "$@" >"$file"
}

# What is allowed.
put src/platform/engine/objects/log.h '#include <string>' '#include "platform/engine/values/math.h"'
put src/platform/store/key_value_store.cpp '#include <sqlite3.h>' '#include "platform/engine/objects/log.h"'
put src/platform/sdl/sdl_host.cpp '#include <SDL.h>' '#include "platform/store/key_value_store.h"'
put src/rules/grid.h '#include "platform/engine/values/math.h"'
put src/framework/data_manager.cpp '#include "rules/grid.h"' '#include "platform/store/key_value_store.h"'
put src/scenes/scene_table.h '#include "framework/data_manager.h"'
put apps/game/main.cpp '#include "scenes/scene_table.h"'
if ! out=$(scripts/check-includes . 2>&1); then
  echo "a clean tree was refused:" >&2
  echo "$out" >&2
  exit 1
fi

# One breach per file: the file, its line and the words the check must print.
breaches=(
  'src/framework/up.cpp|#include "scenes/scene_table.h"|a layer above it'
  'src/framework/sql.cpp|#include <sqlite3.h>|platform library header'
  'src/scenes/sdl.cpp|#include <SDL.h>|platform library header'
  'src/framework/inside.cpp|#include "platform/engine/objects/engine.h"|the engine'"'"'s insides'
  'src/rules/log.cpp|#include "platform/engine/objects/log.h"|the engine'"'"'s value headers'
  'src/framework/root_src.cpp|#include "src/scenes/scene_table.h"|from the root or the repository'
  'src/platform/store/root_usr.cpp|#include "usr/include/sqlite3.h"|from the root or the repository'
  'apps/game/root_usr.cpp|#include <usr/include/SDL2/SDL.h>|from the root or the repository'
  'src/platform/engine/store.cpp|#include "platform/store/key_value_store.h"|the engine includes from platform/store'
  'src/platform/engine/sdl.cpp|#include "platform/sdl/sdl_host.h"|the engine includes from platform/sdl'
  'src/platform/engine/net.cpp|#include "platform/net/http.h"|the engine includes from platform/net'
  'src/platform/engine/outside.cpp|#include "platform/outside/services.h"|the engine includes from platform/outside'
  'src/platform/store/front.cpp|#include "platform/sdl/sdl_host.h"|the front end platform/sdl'
  'src/scenes/generate.cpp|#include "levelgen/pack_generator.h"|a layer above it'
  'src/levelgen/game.cpp|#include "framework/data_manager.h"|builds on the pure rules only'
  'src/levelgen/log.cpp|#include "platform/engine/objects/log.h"|value headers'
)
failed=0
for breach in "${breaches[@]}"; do
  IFS='|' read -r file line words <<<"$breach"
  put "$file" '#include <string>' "$line"
  if out=$(scripts/check-includes . 2>&1); then
    echo "$file: not refused: $line" >&2
    failed=1
  elif [[ "$out" != *"$file:2: "*"$words"* ]]; then
    echo "$file: refused without \"$words\" at its line:" >&2
    echo "$out" >&2
    failed=1
  fi
  rm "$file"
done
exit "$failed"
