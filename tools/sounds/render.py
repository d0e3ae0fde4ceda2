#!/usr/bin/env python3
"""Renders the game's sounds from the note data with fluidsynth and a General MIDI sound font.

    render.py NOTES_DIR OUT_DIR SOUNDFONT

Each sound of every NOTES_DIR/*.notes becomes OUT_DIR/NAME.wav (see notes2midi.py for the notation):
- effects: rendered once, mixed to mono, cut where they have died away;
- music: rendered three passes in a row; the middle pass is kept, so its start carries the ring of
  the pass before it and its end leads into the next without a seam (checked: the first second
  after the middle pass, the last pass's start, is the middle pass's own start);
- everything brought to one integrated loudness (TARGET_LUFS), its sample peak kept at or below
  PEAK_DBFS, 16-bit, 44.1 kHz.
Prints one line per file with its loudness, peak and length.
"""
import glob
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402
import notes2midi  # noqa: E402

TARGET_LUFS = -19.0
PEAK_DBFS = -1.0
RATE = 44100


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def synth(midi, wav, font):
    # A low gain keeps the synthesiser itself from clipping; the level is set afterwards.
    run("fluidsynth", "-n", "-i", "-q", "-g", "0.25", "-C", "0", "-r", str(RATE), "-O", "s16", "-T", "wav",
        "-F", wav, font, midi)


def render(sound, out_dir, font, tmp):
    midi = os.path.join(tmp, sound.name + ".mid")
    raw = os.path.join(tmp, sound.name + ".raw.wav")
    cut = os.path.join(tmp, sound.name + ".cut.wav")
    loop = sound.loop_beats is not None
    data, seconds = notes2midi.to_midi(sound, 3 if loop else 1)
    with open(midi, "wb") as f:
        f.write(data)
    synth(midi, raw, font)
    note = ""
    if loop:
        n = round(seconds * RATE)
        if abs(n - seconds * RATE) > 1e-6:
            raise SystemExit(f"{sound.name}: one pass ({seconds} s) is not a whole number of samples")
        run("sox", "-V1", raw, cut, "trim", f"{n}s", f"{n}s")
        # The seam: what follows the middle pass (the last pass's first second) must be what the
        # middle pass itself starts with, ring of the pass before included.
        third = os.path.join(tmp, sound.name + ".third.wav")
        run("sox", "-V1", raw, third, "trim", f"{2 * n}s", f"{RATE}s")
        check = os.path.join(tmp, sound.name + ".check.wav")
        run("sox", "-V1", cut, check, "trim", "0s", f"{RATE}s")
        diff = subprocess.run(["sox", "-V1", "-m", "-v", "1", check, "-v", "-1", third, "-n", "stat"],
                              capture_output=True, text=True).stderr
        worst = max(abs(float(l.split(":")[1])) for l in diff.splitlines()
                    if l.startswith(("Maximum amplitude", "Minimum amplitude")))
        note = f"  loop {seconds:.2f} s, seam off by at most {worst:.6f} of full scale"
        if worst > 0.002:
            raise SystemExit(f"{sound.name}: the passes differ ({worst}); the loop would not be seamless")
    else:
        # Mono, and cut 20 ms after it has fallen under -60 dB for good.
        run("sox", "-V1", raw, cut, "remix", "-", "reverse", "silence", "1", "0.005", "-60d", "reverse",
            "pad", "0", "0.02")
    level, peak, _ = loudness.measure(cut)
    gain = TARGET_LUFS - level
    if peak + gain > PEAK_DBFS:
        gain = PEAK_DBFS - peak
    out = os.path.join(out_dir, sound.name + ".wav")
    fade = [] if loop else ["fade", "q", "0.002", "-0", "0.03"]
    run("sox", "-V1", "-R", cut, "-b", "16", out, "vol", f"{gain}dB", *fade)
    level, peak, length = loudness.measure(out)
    print(f"{sound.name + '.wav':16} {level:7.2f} LUFS  peak {peak:6.2f} dBFS  {length:6.2f} s{note}")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    notes_dir, out_dir, font = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for path in sorted(glob.glob(os.path.join(notes_dir, "*.notes"))):
            with open(path) as f:
                for sound in notes2midi.parse(f.read(), path):
                    render(sound, out_dir, font, tmp)


if __name__ == "__main__":
    main()
