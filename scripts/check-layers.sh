#!/usr/bin/env bash
# Checks what may include what (docs/architecture.md): each folder of game code includes only the
# folders below it, and only the tools, the tests and the benchmarks use the autoplayer. Prints
# every include that breaks a rule and exits 1; takes well under a second.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# folder, then the folders its includes may name (besides itself and the standard library)
check() {
  local folder="$1"; shift
  local allowed="$*"
  local pattern
  pattern="^#include \"($(echo "$allowed" | tr ' ' '|'))/"
  while IFS= read -r line; do
    file="${line%%:*}"
    include="${line#*:}"
    own="$(basename "$folder")"
    if [[ "$include" =~ ^#include\ \"$own/ ]] || [[ "$include" =~ $pattern ]]; then continue; fi
    echo "layer rule: $file: $include ($folder may include only: $allowed)"
    status=1
  done < <(grep -rHE '^#include "[^"]*/' "$folder" --include='*.h' --include='*.cpp' || true)
}

check src/engine engine
check src/services engine
check src/ads engine services
check src/levels engine services
check src/app engine services ads levels play ui stageselect
check src/play engine services ads levels app ui stageselect
check src/ui engine services ads levels app play stageselect
check src/stageselect engine services ads levels app play ui
check src/raffle engine services ui
check src/content engine services ads levels app play ui stageselect raffle
check src/autoplay engine services ads levels app play ui stageselect raffle content

# Only the engine and the front ends touch the libraries.
if grep -rnE '^#include <(SDL|GL/|epoxy|bullet|btBullet|Bullet|LinearMath|sqlite3|curl/)' \
    src/services src/ads src/levels src/app src/play src/ui src/stageselect src/raffle src/content src/autoplay; then
  echo "layer rule: the lines above include a library that only engine/ and platform/ may use"
  status=1
fi

# The autoplayer is a tool: nothing of the game or its front ends includes it.
if grep -rlE '^#include "autoplay/' src --include='*.h' --include='*.cpp' | grep -v '^src/autoplay/'; then
  echo "layer rule: the files above include the autoplayer (only src/autoplay, tools, tests and bench may)"
  status=1
fi
[ "$status" = 0 ] && echo "layers: every include keeps to its layer"
exit "$status"
