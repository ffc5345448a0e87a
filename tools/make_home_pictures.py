#!/usr/bin/env python3
"""Draws the pictures of the home and settings screens (assets/Home/*.png): the sound and vibration
icons in their on and off forms. White shapes on clear, so the screens tint them; drawn with the
shop tool's canvas (twice the size, averaged down). Running it again gives the same bytes.

    python3 tools/make_home_pictures.py [assets-folder]
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_shop import CLEAR, Canvas  # noqa: E402

WHITE = (255, 255, 255)


def speaker(c):
    c.rect(18, 48, 42, 80, WHITE)
    c.polygon([(40, 48), (66, 24), (66, 104), (40, 80)], WHITE)


def cross(c, cx, cy, r, width):
    c.line((cx - r, cy - r), (cx + r, cy + r), width, WHITE)
    c.line((cx + r, cy - r), (cx - r, cy + r), width, WHITE)


def phone(c):
    c.round_rect(42, 16, 86, 112, 10, WHITE)
    c.round_rect(48, 26, 80, 96, 4, CLEAR)
    c.circle(64, 104, 3.5, CLEAR)


def waves(c, left, right):
    for x, d in ((left, -1), (right, 1)):
        for k, h in enumerate((18, 30)):
            xo = x + d * k * 10
            c.line((xo, 64 - h / 2), (xo, 64 + h / 2), 6, WHITE)


def pictures():
    pics = {}

    c = Canvas(128, 128)
    # Two arcs opening right: the sound going out.
    for r in (24, 42):
        c.ring(62, 64, r, r - 7, WHITE)
    c.rect(0, 0, 76, 128, CLEAR)
    speaker(c)
    pics["SoundOn"] = c

    c = Canvas(128, 128)
    speaker(c)
    cross(c, 94, 64, 13, 9)
    pics["SoundOff"] = c

    c = Canvas(128, 128)
    phone(c)
    waves(c, 30, 98)
    pics["VibrateOn"] = c

    c = Canvas(128, 128)
    phone(c)
    c.line((24, 104), (104, 24), 16, CLEAR)
    c.line((28, 100), (100, 28), 8, WHITE)
    pics["VibrateOff"] = c
    return pics


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    for name, pic in pictures().items():
        pic.write_png(assets / "Home" / (name + ".png"))


if __name__ == "__main__":
    main()
