#!/usr/bin/env python3
"""Turns the game's note data (tools/sounds/notes/*.notes) into standard MIDI files.

A .notes file holds one or more sounds:

    sound NAME            the file NAME.wav to make; what follows belongs to it
    tempo BPM             beats per minute (default 120)
    loop BEATS            music: the piece is BEATS long and repeats without a seam
    tail SECONDS          an effect: how long to let it ring after its last note (default 0.6)
    part NAME program P [channel C] [volume V] [pan N] [reverb R] [velocity V]
                          a voice: a General MIDI program (0-127; channel 9 is the drum kit)
    then lines of notes for the last part, read one after another:
      c4:1  f#5:0.5  bb3:2   a note and its length in beats (sharps #, flats b)
      c4+e4+g4:2             a chord
      r:1                    a rest
      kick:1 snare:0.5       drum names on the drum channel (see DRUMS)
      e3:1~-5                a note that bends by -5 semitones over its length
      x@70                   a note at velocity 70 (any note or chord)
      [ ... ]*4              the notes inside, four times
"""
import re
import struct
import sys

DRUMS = {
    "kick": 36, "rim": 37, "snare": 38, "clap": 39, "hat": 42, "pedal": 44, "ohat": 46,
    "tom": 45, "htom": 50, "crash": 49, "ride": 51, "tamb": 54, "cowbell": 56, "shaker": 82,
    "triangle": 81, "otriangle": 81, "wood": 76, "lwood": 77, "cabasa": 69, "bongo": 60,
}
TPQ = 480
STEP = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note_number(name):
    m = re.fullmatch(r"([a-g])(#|b)?(-?\d)", name)
    if not m:
        if name in DRUMS:
            return DRUMS[name]
        raise ValueError(f"not a note: {name}")
    n = STEP[m.group(1)] + (1 if m.group(2) == "#" else -1 if m.group(2) == "b" else 0)
    return 12 * (int(m.group(3)) + 1) + n


def expand(tokens):
    """Unfolds [ ... ]*N groups."""
    out, stack = [], [[]]
    for t in tokens:
        if t == "[":
            stack.append([])
        elif t.startswith("]"):
            times = int(t[2:]) if t.startswith("]*") else 1
            group = stack.pop()
            stack[-1].extend(group * times)
        else:
            stack[-1].append(t)
    if len(stack) != 1:
        raise ValueError("unbalanced [ ]")
    return stack[0]


class Part:
    def __init__(self, name, opts):
        self.name = name
        self.program = int(opts.get("program", 0))
        self.channel = int(opts.get("channel", 0))
        self.volume = int(opts.get("volume", 100))
        self.pan = int(opts.get("pan", 64))
        self.reverb = int(opts.get("reverb", 40))
        self.velocity = int(opts.get("velocity", 96))
        self.tokens = []

    def events(self):
        """(tick, order, bytes) of the part's notes."""
        ev, tick = [], 0
        for tok in expand(self.tokens):
            m = re.fullmatch(r"([^:]+):([0-9.]+)(~-?[0-9.]+)?(@\d+)?", tok)
            if not m:
                raise ValueError(f"part {self.name}: cannot read '{tok}'")
            names, beats, bend, vel = m.groups()
            length = round(float(beats) * TPQ)
            velocity = int(vel[1:]) if vel else self.velocity
            if names != "r":
                ch = self.channel
                notes = [note_number(n) for n in names.split("+")]
                for n in notes:
                    ev.append((tick, 1, bytes([0x90 | ch, n, velocity])))
                    # drums ring on by themselves; a note ends a little before the next begins
                    ev.append((tick + max(1, length - 8), 0, bytes([0x80 | ch, n, 0])))
                if bend:
                    semis = float(bend[1:])
                    steps = 24
                    for i in range(1, steps + 1):
                        value = int(8192 + 8191 * max(-1, min(1, semis * i / steps / 12)))
                        ev.append((tick + length * i // steps, 2, bytes([0xE0 | ch, value & 0x7F, value >> 7])))
                    ev.append((tick + length, 0, bytes([0xE0 | ch, 0, 64])))
            tick += length
        return ev, tick

    def setup(self):
        ch = self.channel
        cc = lambda c, v: bytes([0xB0 | ch, c, v])
        return [cc(0, 0), bytes([0xC0 | ch, self.program]), cc(7, self.volume), cc(10, self.pan),
                cc(91, self.reverb), cc(93, 0),
                # a pitch bend range of 12 semitones
                cc(101, 0), cc(100, 0), cc(6, 12), cc(38, 0), cc(101, 127), cc(100, 127)]


class Sound:
    def __init__(self, name):
        self.name = name
        self.tempo = 120.0
        self.loop_beats = None
        self.tail = 0.6
        self.parts = []

    def seconds_per_tick(self):
        return 60.0 / self.tempo / TPQ


def parse(text, source="notes"):
    sounds, sound, part = [], None, None
    for number, raw in enumerate(text.splitlines(), 1):
        # '#' starts a comment where it does not follow a note letter (a sharp)
        line = re.sub(r"(^|\s)#.*$", "", raw).strip()
        if not line:
            continue
        words = line.split()
        try:
            if words[0] == "sound":
                sound, part = Sound(words[1]), None
                sounds.append(sound)
            elif sound is None:
                raise ValueError("a 'sound NAME' line comes first")
            elif words[0] == "tempo":
                sound.tempo = float(words[1])
            elif words[0] == "loop":
                sound.loop_beats = float(words[1])
            elif words[0] == "tail":
                sound.tail = float(words[1])
            elif words[0] == "part":
                opts = dict(zip(words[2::2], words[3::2]))
                part = Part(words[1], opts)
                sound.parts.append(part)
            elif part is None:
                raise ValueError("notes before any 'part' line")
            else:
                part.tokens.extend(line.replace("[", " [ ").replace("]", " ]").replace("] *", "]*").split())
        except (ValueError, IndexError) as e:
            raise SystemExit(f"{source}:{number}: {e}")
    return sounds


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    events.sort(key=lambda e: (e[0], e[1]))
    data, last = bytearray(), 0
    for tick, _, msg in events:
        data += vlq(tick - last) + msg
        last = tick
    data += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def to_midi(sound, passes):
    """The sound as a MIDI file; music `passes` times over. Returns (bytes, seconds of one pass)."""
    tracks, length = [], 0
    for p in sound.parts:
        ev, ticks = p.events()
        length = max(length, ticks)
    one = round(sound.loop_beats * TPQ) if sound.loop_beats else length
    end = one * passes + round(sound.tail / sound.seconds_per_tick())
    tempo = round(60_000_000 / sound.tempo)
    tracks.append(track([(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")), (end, 0, b"\xff\x01\x03end")]))
    for p in sound.parts:
        ev, _ = p.events()
        all_ev = [(0, -1, m) for m in p.setup()]
        for k in range(passes):
            all_ev += [(t + k * one, o, m) for t, o, m in ev]
        all_ev.append((end, 0, bytes([0xB0 | p.channel, 123, 0])))  # all notes off at the very end
        tracks.append(track(all_ev))
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TPQ)
    return head + b"".join(tracks), one * sound.seconds_per_tick()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: notes2midi.py FILE.notes OUTDIR")
    import os
    for s in parse(open(sys.argv[1]).read(), sys.argv[1]):
        data, seconds = to_midi(s, 3 if s.loop_beats else 1)
        with open(os.path.join(sys.argv[2], s.name + ".mid"), "wb") as f:
            f.write(data)
        print(f"{s.name} {seconds:.6f} {'loop' if s.loop_beats else 'effect'}")
