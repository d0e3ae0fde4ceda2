#!/usr/bin/env bash
# Checks what may include what (docs/architecture.md). The folders of src/ stand in one order, from
# the bottom up: a folder includes only itself and the folders on the lines below its own, so no
# two folders ever include each other (folders on one line include none of each other). The tools,
# the tests and the benchmarks stand above them all. The libraries of src/CMakeLists.txt
# (`vozi_layer(FOLDER BELOW ...)`) link by the same order, and only engine/ and platform/ include
# the third-party libraries. Prints every include or link that breaks a rule and exits 1; takes well
# under a second.
#   scripts/check-layers.sh [ROOT]    checks the tree at ROOT (default: this checkout)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The order, from the bottom up.
order=(
  "engine"                  # the runtime boundary: the only code that touches the libraries
  "services"                # analytics, developer mode, saved keys, sound
  "ads levels"              # the ad managers; the maps, the level catalogue and the track spawner
  "app"                     # start-up and the energy meter
  "ui"                      # the text table, labels and the get-energy dialog: what the screens share
  "play stageselect raffle" # the screens
  "content"                 # the scenes and the wiring of the screens
  "autoplay platform"       # the autoplayer (tools and tests only) and the front ends
)

declare -A rank
for i in "${!order[@]}"; do
  for folder in ${order[$i]}; do rank[$folder]=$i; done
done
# The folders a folder may include, for the messages.
below() {
  local out="" f
  for f in "${!rank[@]}"; do [ "${rank[$f]}" -lt "${rank[$1]}" ] && out="$out $f"; done
  if [ -z "$out" ]; then
    echo "nothing but itself"
  else
    echo "${out# }" | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//'
  fi
}

status=0
for dir in src/*/; do
  folder="$(basename "$dir")"
  if [ -z "${rank[$folder]+set}" ]; then
    echo "layer rule: src/$folder/ has no place in the order (give it a line in scripts/check-layers.sh)"
    status=1
  fi
done

# Every include of a folder of src/ must name a folder on a lower line.
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)/'
while IFS= read -r line; do
  file="${line%%:*}"
  rest="${line#*:}"
  text="${rest#*:}"
  own="${file#src/}"
  own="${own%%/*}"
  [[ "$text" =~ $include_re ]] || continue
  target="${BASH_REMATCH[1]}"
  [ "$target" = "$own" ] && continue
  [ -z "${rank[$own]+set}" ] && continue  # reported above
  if [ -z "${rank[$target]+set}" ]; then
    echo "layer rule: $file:${rest%%:*}: $text (no folder src/$target/ in the order)"
    status=1
  elif [ "${rank[$target]}" -ge "${rank[$own]}" ]; then
    echo "layer rule: $file:${rest%%:*}: $text ($own may include only: $(below "$own"))"
    status=1
  fi
done < <(grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src --include='*.h' --include='*.cpp' || true)

# Only the engine and the front ends touch the libraries.
game=()
for folder in "${!rank[@]}"; do
  [ "$folder" = engine ] || [ "$folder" = platform ] || [ ! -d "src/$folder" ] || game+=("src/$folder")
done
if [ "${#game[@]}" -gt 0 ] && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|GL/|epoxy|bullet|btBullet|Bullet|LinearMath|sqlite3|curl/)' \
    "${game[@]}" --include='*.h' --include='*.cpp'; then
  echo "layer rule: the lines above include a library that only engine/ and platform/ may use"
  status=1
fi

# Each folder's library links only libraries of the folders below it.
if [ -f src/CMakeLists.txt ]; then
  while IFS= read -r line; do
    args="${line#vozi_layer(}"
    read -r -a words <<<"${args%)}"
    folder="${words[0]}"
    if [ -z "${rank[$folder]+set}" ]; then
      echo "layer rule: src/CMakeLists.txt: $line (no folder src/$folder/ in the order)"
      status=1
      continue
    fi
    for dep in "${words[@]:2}"; do
      name="${dep#vozi_}"
      if [ -z "${rank[$name]+set}" ] || [ "${rank[$name]}" -ge "${rank[$folder]}" ]; then
        echo "layer rule: src/CMakeLists.txt: vozi_$folder links $dep ($folder may link only: $(below "$folder"))"
        status=1
      fi
    done
  done < <(grep -v '^[[:space:]]*#' src/CMakeLists.txt | tr '\n' ' ' | grep -oE 'vozi_layer\([^)]*\)' | tr -s ' ' || true)
fi

[ "$status" = 0 ] && echo "layers: every include keeps to its layer"
exit "$status"
