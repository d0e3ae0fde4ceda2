#!/usr/bin/env bash
# Makes the game's sound effects and music with sox and espeak-ng into assets/sounds/.
# Usage: tools/sounds/make-sounds.sh [OUTDIR]     (default: assets/sounds next to this repo's tools/)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$here/assets/sounds}"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

rate=44100
fx() { sox -V1 -q -n -r $rate -c 1 -b 16 "$out/$1" "${@:2}"; }

fx Blink.wav      synth 0.09 sine 1760 fade q 0.005 0.09 0.06 gain -6
fx TurnEye.wav    synth 0.25 sine 500-1400 fade q 0.01 0.25 0.12 gain -8
fx VoziSwitch.wav synth 0.07 square 660 : synth 0.07 square 990 fade q 0.005 0.14 0.05 gain -14
fx VoziJump.wav   synth 0.22 sine 320-980 fade q 0.01 0.22 0.1 gain -6
fx VoziStop.wav   synth 0.14 sine 140-70 fade q 0.005 0.14 0.08 gain -3
fx GotCoin.wav    synth 0.07 square 988 : synth 0.18 square 1319 fade q 0.005 0.25 0.15 gain -14
fx GotStar.wav    synth 0.35 sine 1320 sine 1760 fade q 0.01 0.35 0.25 gain -8
fx GameOver.wav   synth 0.2 triangle 523 : synth 0.2 triangle 392 : synth 0.45 triangle 262 fade q 0.01 0.85 0.3 gain -4
fx GameFinish.wav synth 0.12 triangle 523 : synth 0.12 triangle 659 : synth 0.12 triangle 784 : synth 0.4 triangle 1047 fade q 0.01 0.76 0.3 gain -4

# The zombies' cries are spoken, low and rough.
cry() {
  espeak-ng -w "$tmp/raw.wav" -p "$2" -s "$3" "$4" 2>/dev/null
  sox -V1 -q "$tmp/raw.wav" -r $rate -c 1 -b 16 "$out/$1" pitch -300 overdrive 8 gain -3 fade q 0.005 -0 0.05
}
cry Ahh.wav 20 120 "aaaah"
cry JorAhh1.wav 5 140 "ahhh"
cry JorAiyo1.wav 30 170 "ai yo"

# A plucked middle C.
sox -V1 -q -n -r $rate -c 1 "$tmp/piano.wav" synth 1.2 pluck C4 fade q 0.005 1.2 0.8
if sox -V1 -q "$tmp/piano.wav" "$out/PianoC.mp3" 2>/dev/null; then :; else
  echo "make-sounds: sox cannot write mp3 (install libsox-fmt-mp3); PianoC.mp3 skipped" >&2
fi

# Music: an eight-bar loop of plucked notes over a soft bass, 4.8 s per pass.
notes=(E4 G4 A4 G4 E4 D4 C4 D4 E4 G4 A4 B4 A4 G4 E4 D4)
bass=(C3 C3 A2 A2 F2 F2 G2 G2)
args=()
for n in "${notes[@]}"; do args+=(synth 0.3 pluck "$n" :); done
sox -V1 -q -n -r $rate -c 2 "$tmp/lead.wav" "${args[@]:0:${#args[@]}-1}" gain -10
args=()
for n in "${bass[@]}"; do args+=(synth 0.6 sine "$n" :); done
sox -V1 -q -n -r $rate -c 2 "$tmp/bass.wav" "${args[@]:0:${#args[@]}-1}" gain -18
sox -V1 -q -m "$tmp/lead.wav" "$tmp/bass.wav" "$tmp/bar.wav"
sox -V1 -q "$tmp/bar.wav" -r 22050 -c 1 "$out/Bgm.wav" repeat 3 gain -2

echo "make-sounds: wrote $(ls "$out" | wc -l) files to $out"
