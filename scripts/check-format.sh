#!/usr/bin/env bash
# Fails on any C++ source that is not laid out as .clang-format says (lists what it would change).
# `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

# Sources that carry JavaScript for the web page (EM_JS, EM_ASM) are left out: the formatter would
# take the JavaScript for C++ and break it ("===" becomes "== =").
mapfile -t files < <(find src tests tools bench \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 grep -L 'EM_JS\|EM_ASM' | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2> "$report"; then
  grep -E '^[^ ].*(warning|error):' "$report" | cut -d: -f1 | sort -u | sed 's/^/format: not formatted: /'
  echo "format: run scripts/check-format.sh --fix"
  exit 1
fi
echo "format: every source follows .clang-format"
