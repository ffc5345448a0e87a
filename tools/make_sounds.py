#!/usr/bin/env python3
"""Makes the game's sound effects as small WAV files (16-bit mono, 22050 Hz) in assets/AudioClip.

Every sound is synthesised from tones, sweeps and seeded noise, so running the script again gives
the same bytes. Standard library only.

    python3 tools/make_sounds.py [output-folder]
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(i, n, attack=0.005, release=0.05):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rest = (n - i) / RATE
    r = min(1.0, rest / release) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, gain=0.5, end_freq=None, attack=0.005, release=0.05, shape="sine"):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq if end_freq is None else freq + (end_freq - freq) * i / max(1, n - 1)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
            s *= 0.6
        elif shape == "triangle":
            s = 2 / math.pi * math.asin(math.sin(phase))
        else:
            s = math.sin(phase)
        out.append(s * gain * envelope(i, n, attack, release))
    return out


def noise(seconds, gain=0.3, seed=1, release=0.05):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    return [rng.uniform(-1, 1) * gain * envelope(i, n, 0.002, release) for i in range(n)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def notes(freqs, each, gain=0.4, shape="triangle"):
    return seq(*(tone(f, each, gain, shape=shape, release=each * 0.4) for f in freqs))


SOUNDS = {
    "Button_01": lambda: tone(880, 0.06, 0.5, end_freq=660, release=0.03),
    "victory_03": lambda: seq(notes([523, 659, 784], 0.12), tone(1047, 0.35, 0.45, shape="triangle", release=0.2)),
    "defeat_04": lambda: seq(notes([392, 330], 0.16), tone(262, 0.4, 0.45, end_freq=196, shape="triangle", release=0.25)),
    "perfect_04": lambda: mix(tone(1319, 0.18, 0.35, release=0.1), tone(1760, 0.18, 0.2, release=0.12)),
    "fever_04": lambda: tone(300, 0.45, 0.35, end_freq=1200, shape="square", release=0.1),
    "coin_collect_04": lambda: seq(tone(988, 0.05, 0.4, release=0.02), tone(1319, 0.12, 0.4, release=0.08)),
    "Cash_Appear": lambda: mix(noise(0.25, 0.15, seed=7, release=0.2), tone(1568, 0.25, 0.25, release=0.2)),
    "coin_reward_open": lambda: seq(noise(0.05, 0.25, seed=3, release=0.03), notes([784, 988, 1175, 1568], 0.07, 0.35)),
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets" / "AudioClip"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        write_wav(out / (name + ".wav"), samples)
        print(f"{name}.wav  {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
