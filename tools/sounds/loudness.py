#!/usr/bin/env python3
"""Integrated loudness (LUFS) and sample peak (dBFS) of WAV files, after ITU-R BS.1770-4.

The K-weighting (a high shelf, then a high pass) runs in sox as two biquads; the gating over
400 ms blocks (100 ms apart, an absolute gate at -70 LUFS, a relative one 10 LU under the mean)
is done here. A sound shorter than one block is measured padded with silence to 400 ms.
    loudness.py FILE.wav...        prints: LUFS  peak-dBFS  seconds  FILE
    loudness.py --check DIR        the game's sounds in DIR: the effects' loudness within 3 LU of
                                   each other, no file at full scale, the music at least 60 s;
                                   exits 1 when one of these fails
"""
import array
import math
import subprocess
import sys


def k_weighting(rate):
    """The two stages as biquads (b0 b1 b2 a0 a1 a2) for any rate, by the bilinear transform of the
    analogue filters behind the 48 kHz coefficients."""
    # High shelf: about +4 dB above 1.7 kHz.
    vh, vb, q, f0 = 1.584864701130855, 1.258720930232562, 0.7071752369554196, 1681.974450955533
    k = math.tan(math.pi * f0 / rate)
    shelf = (vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k,
             1 + k / q + k * k, 2 * (k * k - 1), 1 - k / q + k * k)
    # High pass at about 38 Hz.
    q, f0 = 0.5003270373238773, 38.13547087602444
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high = (1.0, -2.0, 1.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return shelf, high


def measure(path):
    info = lambda flag: subprocess.run(["soxi", flag, path], check=True, capture_output=True, text=True).stdout
    rate, channels, frames = int(info("-r")), int(info("-c")), int(info("-s"))
    block = int(0.4 * rate)
    pad = max(0, block - frames)
    shelf, high = k_weighting(rate)
    cmd = ["sox", "-V1", path, "-t", "f32", "-"]
    if pad:
        cmd += ["pad", "0", f"{pad}s"]
    # 12 dB down first, so that the shelf's boost never clips inside sox; added back below.
    cmd += ["vol", "0.25", "biquad", *map(repr, shelf), "biquad", *map(repr, high)]
    filtered = array.array("f", subprocess.run(cmd, check=True, capture_output=True).stdout)
    peak_cmd = subprocess.run(["sox", "-V1", path, "-n", "stat"], capture_output=True, text=True).stderr
    peak = max(abs(float(l.split(":")[1])) for l in peak_cmd.splitlines()
               if l.startswith(("Maximum amplitude", "Minimum amplitude")))
    n = len(filtered) // channels
    # Squares summed over the channels (front channels all weigh 1), per 100 ms step.
    step = int(0.1 * rate)
    sums = []
    for start in range(0, n - step + 1, step):
        seg = filtered[start * channels:(start + step) * channels]
        sums.append(sum(x * x for x in seg))
    blocks = []
    for i in range(0, len(sums) - 3):
        ms = sum(sums[i:i + 4]) / (4 * step)
        blocks.append(ms)
    if not blocks and sums:
        blocks = [sum(sums) / (len(sums) * step)]
    loud = lambda ms: -0.691 + 10 * math.log10(ms * 16) if ms > 0 else -math.inf
    gated = [b for b in blocks if loud(b) > -70]
    if not gated:
        return -math.inf, peak, frames / rate
    relative = loud(sum(gated) / len(gated)) - 10
    gated = [b for b in gated if loud(b) > relative]
    integrated = loud(sum(gated) / len(gated))
    peak_db = 20 * math.log10(peak) if peak > 0 else -math.inf
    return integrated, peak_db, frames / rate


def check(folder):
    import glob
    import os
    failures, effects = [], {}
    for path in sorted(glob.glob(os.path.join(folder, "*.wav"))):
        lufs, peak, seconds = measure(path)
        name = os.path.basename(path)
        print(f"{lufs:7.2f} LUFS {peak:7.2f} dBFS {seconds:7.2f} s  {name}")
        if peak >= -0.1:
            failures.append(f"{name} reaches full scale ({peak:.2f} dBFS)")
        if name == "Bgm.wav":
            if seconds < 60:
                failures.append(f"the music lasts {seconds:.1f} s, under 60")
        else:
            effects[name] = lufs
    if "Bgm.wav" not in [os.path.basename(p) for p in glob.glob(os.path.join(folder, "*.wav"))]:
        failures.append("no Bgm.wav")
    if effects:
        spread = max(effects.values()) - min(effects.values())
        print(f"effects: {len(effects)}, loudness {min(effects.values()):.2f} to {max(effects.values()):.2f} LUFS"
              f" ({spread:.2f} LU apart)")
        if spread > 3:
            failures.append(f"the effects' loudness spreads over {spread:.2f} LU, more than 3")
    for f in failures:
        print("sounds:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    for f in sys.argv[1:]:
        lufs, peak, seconds = measure(f)
        print(f"{lufs:7.2f} {peak:7.2f} {seconds:7.2f}  {f}")
