#!/usr/bin/env python3
"""Draws the pictures the game's own screens name (the shop's are made by make_shop.py): the HUD's
coin and gem, the buttons, panels, the coin counter's pill, the progress bar and the guide's hand, as PNG files under
assets/UI/. The screens tint every one of them with a colour of their own, so the pictures are white
with grey shading: a coin drawn here is gold on the HUD because the HUD tints it gold.

Buttons, panels and the pill are drawn as sliced pictures: square, with an odd side, so their corners
keep their size and their middle row and column stretch to any rectangle. The bar is drawn in the
shape it is shown in (its fill is cut from the left). Shapes are drawn with make_shop.py's canvas;
running the script again gives the same bytes. Standard library only.

    python3 tools/make_ui.py [assets-folder]
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_shop import Canvas  # noqa: E402

WHITE = (255, 255, 255)


def grey(f):
    v = int(255 * f)
    return (v, v, v)


def button():
    # A raised key: a darker lip under a white face.
    c = Canvas(97, 97)
    c.round_rect(0, 2, 97, 97, 40, grey(0.72))
    c.round_rect(0, 0, 97, 88, 40, WHITE)
    return c


def panel():
    c = Canvas(97, 97)
    c.round_rect(0, 0, 97, 97, 44, grey(0.88))
    c.round_rect(4, 4, 93, 93, 40, WHITE)
    return c


def pill():
    c = Canvas(101, 101)
    c.circle(50.5, 50.5, 50.5, WHITE)
    return c


def bar():
    c = Canvas(351, 21)
    c.round_rect(0, 0, 351, 21, 10.5, WHITE)
    return c


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + k * math.pi / points
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


def coin():
    c = Canvas(128, 128)
    c.circle(64, 67, 60, grey(0.62))  # the edge, seen below the face
    c.circle(64, 63, 60, WHITE)
    c.ring(64, 63, 50, 44, grey(0.8))
    c.polygon(star(64, 64, 30, 13), grey(0.8))
    c.polygon(star(64, 61, 30, 13), grey(0.97))
    c.ellipse(42, 34, 11, 6, WHITE)
    return c


def gem():
    # A cut stone: the crown's facets above the girdle, the pavilion's below, lit from the top left.
    c = Canvas(128, 128)
    top_l, top_r, girdle_l, girdle_r, tip = (42, 18), (86, 18), (12, 48), (116, 48), (64, 116)
    mid_l, mid_r = (34, 48), (94, 48)
    c.polygon([top_l, top_r, mid_r, mid_l], WHITE)
    c.polygon([top_l, mid_l, girdle_l], grey(0.9))
    c.polygon([top_r, girdle_r, mid_r], grey(0.74))
    c.polygon([girdle_l, mid_l, tip], grey(0.8))
    c.polygon([mid_l, mid_r, tip], grey(0.9))
    c.polygon([mid_r, girdle_r, tip], grey(0.62))
    c.polygon([(48, 24), (60, 24), (46, 42), (40, 42)], WHITE)
    return c


def hand():
    # The guide's pointing hand, filled, with a dark rim of its own so that it reads on any sky: the
    # index finger up at the left of the fist, the other three folded into knuckles along its top, the
    # thumb across the front, a cuff at the wrist.
    c = Canvas(128, 160)

    def shapes(g, color):
        c.round_rect(30 - g, 6 - g, 58 + g, 100 + g, 14 + g, color)  # the finger
        for x0, x1 in ((56, 76), (74, 92), (90, 108)):
            c.round_rect(x0 - g, 62 - g, x1 + g, 100 + g, 9 + g, color)  # the folded fingers
        c.round_rect(24 - g, 80 - g, 108 + g, 138 + g, 24 + g, color)  # the palm
        c.round_rect(38 - g, 132 - g, 94 + g, 156 + g, 6 + g, color)  # the cuff

    shapes(5, grey(0.16))
    shapes(0, WHITE)
    for x in (75, 91):
        c.round_rect(x - 1.5, 66, x + 1.5, 88, 1.5, grey(0.7))  # between the knuckles
    c.round_rect(26, 96, 84, 112, 8, grey(0.8))  # the thumb's edge, across the palm
    c.round_rect(28, 94, 82, 108, 7, WHITE)
    c.round_rect(42, 134, 90, 137, 1.5, grey(0.75))  # the cuff's seam
    c.round_rect(37, 12, 45, 44, 4, grey(0.97))  # light on the finger
    return c


PICTURES = {"Button": button, "Panel": panel, "Pill": pill, "Bar": bar, "Coin": coin, "Gem": gem,
            "Hand": hand}


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    for name, draw in PICTURES.items():
        draw().write_png(assets / "UI" / (name + ".png"))
        print("wrote", assets / "UI" / (name + ".png"))


if __name__ == "__main__":
    main()
