#!/usr/bin/env bash
# Renders the game's sound effects and music into assets/sounds/ from our own note data
# (tools/sounds/notes/*.notes) with fluidsynth and a General MIDI sound font, each file brought to
# one integrated loudness with no clipping (render.py says how; loudness.py measures).
# Usage: tools/sounds/make-sounds.sh [OUTDIR]     (default: assets/sounds next to this repo's tools/)
# The sound font is Debian's TimGM6mb (timgm6mb-soundfont) unless VOZI_SOUNDFONT names another.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$here/assets/sounds}"
font="${VOZI_SOUNDFONT:-/usr/share/sounds/sf2/TimGM6mb.sf2}"
for tool in fluidsynth sox python3; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -f "$font" ] || { echo "make-sounds: no sound font at $font (scripts/install-deps.sh installs one)" >&2; exit 1; }
mkdir -p "$out"
python3 "$here/tools/sounds/render.py" "$here/tools/sounds/notes" "$out" "$font"
# The game loads its piano note as MP3.
if sox -V1 -q "$out/PianoC.wav" -C 96 "$out/PianoC.mp3" 2>/dev/null; then rm -f "$out/PianoC.wav"; else
  echo "make-sounds: sox cannot write mp3 (install libsox-fmt-mp3); PianoC.mp3 skipped" >&2
fi
echo "make-sounds: wrote $(ls "$out" | wc -l) files to $out"
