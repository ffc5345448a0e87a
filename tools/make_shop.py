#!/usr/bin/env python3
"""Makes the shop's content: the car and control catalogues (assets/Shop/cars.json and controls.json)
and every picture they and the shop screen show, drawn from simple shapes as PNG files.

The catalogue below is the authored content: cars with their colours, steering controls, prices and
unlock kinds. Pictures are drawn at twice their size and averaged down, so edges are smooth; running
the script again gives the same bytes. It also prints what the prices cost in levels of play, from the
gems of the shipped levels (assets/Level) in the order of the level table. Standard library only.

    python3 tools/make_shop.py [assets-folder]
"""
import json
import math
import struct
import sys
import zlib
from pathlib import Path

# ---------------------------------------------------------------------------------------------------
# The catalogue. An unlock is ("default",), ("coins", price) or ("videos", count).

PAINTS = {
    "Red": (214, 48, 49), "Blue": (41, 118, 235), "Yellow": (250, 200, 40), "Green": (46, 174, 92),
    "Black": (44, 50, 62), "White": (236, 240, 244), "Orange": (255, 132, 30), "Purple": (136, 70, 180),
    "Silver": (170, 180, 190), "Pink": (250, 115, 175), "Teal": (0, 165, 165), "Gold": (215, 165, 35),
    "Lime": (150, 214, 40), "Navy": (32, 52, 120), "Cream": (238, 222, 178), "Brown": (135, 88, 52),
}

CARS = [
    ("Roadster", "roadster", ("default",),
     [("Red", ("default",)), ("Blue", ("coins", 80)), ("Yellow", ("coins", 120)), ("Black", ("videos", 1))]),
    ("Hatchback", "hatchback", ("coins", 200),
     [("Green", ("default",)), ("Orange", ("coins", 100)), ("White", ("coins", 100)), ("Pink", ("videos", 1))]),
    ("Taxi", "taxi", ("videos", 2),
     [("Yellow", ("default",)), ("Black", ("coins", 120)), ("White", ("coins", 120)), ("Green", ("videos", 1))]),
    ("Pickup", "pickup", ("coins", 400),
     [("Blue", ("default",)), ("Red", ("coins", 120)), ("Silver", ("coins", 160)), ("Brown", ("videos", 2))]),
    ("Jeep", "jeep", ("coins", 600),
     [("Green", ("default",)), ("Cream", ("coins", 150)), ("Black", ("coins", 200)), ("Orange", ("videos", 2))]),
    ("Van", "van", ("videos", 3),
     [("White", ("default",)), ("Blue", ("coins", 160)), ("Red", ("coins", 200)), ("Teal", ("videos", 2))]),
    ("Muscle", "muscle", ("coins", 900),
     [("Orange", ("default",)), ("Black", ("coins", 200)), ("Red", ("coins", 200)), ("Blue", ("coins", 260)),
      ("Gold", ("videos", 3))]),
    ("SUV", "suv", ("coins", 1200),
     [("Silver", ("default",)), ("Navy", ("coins", 220)), ("White", ("coins", 220)), ("Red", ("coins", 300)),
      ("Purple", ("videos", 3))]),
    ("Sports", "sports", ("coins", 1600),
     [("Red", ("default",)), ("Yellow", ("coins", 260)), ("Lime", ("coins", 320)), ("Blue", ("coins", 320)),
      ("Black", ("videos", 3))]),
    ("Buggy", "buggy", ("videos", 5),
     [("Lime", ("default",)), ("Orange", ("coins", 200)), ("Pink", ("coins", 200)), ("Teal", ("videos", 2))]),
    ("Limousine", "limousine", ("coins", 2000),
     [("Black", ("default",)), ("White", ("coins", 300)), ("Silver", ("coins", 360)), ("Gold", ("videos", 4))]),
    ("Truck", "truck", ("coins", 2500),
     [("Blue", ("default",)), ("Red", ("coins", 320)), ("Yellow", ("coins", 320)), ("Green", ("coins", 380)),
      ("Silver", ("videos", 4))]),
    ("Racer", "racer", ("coins", 3200),
     [("Teal", ("default",)), ("Orange", ("coins", 380)), ("Purple", ("coins", 380)), ("White", ("coins", 440)),
      ("Red", ("videos", 4))]),
    ("Formula", "formula", ("coins", 4000),
     [("Red", ("default",)), ("Silver", ("coins", 450)), ("Blue", ("coins", 450)), ("Yellow", ("coins", 500)),
      ("Green", ("coins", 500)), ("Black", ("videos", 5))]),
]

# name, wheel style, rail style, stick style, unlock
CONTROLS = [
    ("Classic", "classic", "h5", "ball", ("default",)),
    ("Sport", "sport", "h6", "tall", ("coins", 300)),
    ("Rally", "rally", "sequential", "thandle", ("videos", 2)),
    ("Wooden", "wooden", "h4", "woodball", ("coins", 600)),
    ("Trucker", "trucker", "h8", "long", ("coins", 900)),
    ("Yoke", "yoke", "automatic", "pistol", ("videos", 4)),
    ("Racing", "racing", "sequential", "short", ("coins", 1400)),
    ("Golden", "golden", "goldh5", "goldball", ("coins", 2200)),
]

# ---------------------------------------------------------------------------------------------------
# Drawing: shapes filled on a sample grid `SS` times finer than the picture, then averaged down.

SS = 2
CLEAR = (0, 0, 0, 0)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a) if len(c) == 3 else c


def shade(c, f):
    """Darker below 1, lighter above (towards white)."""
    if f <= 1:
        return tuple(int(v * f) for v in c[:3])
    return tuple(int(v + (255 - v) * (f - 1)) for v in c[:3])


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = bytearray(self.W * self.H * 4)

    # A run of samples on one sample row, from sample column i0 up to i1 (exclusive).
    def _run(self, j, i0, i1, color):
        i0, i1 = max(i0, 0), min(i1, self.W)
        if i1 <= i0 or j < 0 or j >= self.H:
            return
        o = (j * self.W + i0) * 4
        n = i1 - i0
        a = color[3]
        if a == 255 or a == 0:
            self.px[o:o + 4 * n] = bytes(color) * n
            return
        sr, sg, sb = color[0], color[1], color[2]
        px = self.px
        for k in range(o, o + 4 * n, 4):
            da = px[k + 3]
            oa = a + da * (255 - a) // 255
            if oa == 0:
                continue
            px[k] = (sr * a + px[k] * da * (255 - a) // 255) // oa
            px[k + 1] = (sg * a + px[k + 1] * da * (255 - a) // 255) // oa
            px[k + 2] = (sb * a + px[k + 2] * da * (255 - a) // 255) // oa
            px[k + 3] = oa

    def _spans(self, y0, y1, xs_at, color):
        """Fills, for each sample row whose centre lies in [y0, y1), the spans xs_at(y) gives."""
        j0 = max(0, math.ceil(y0 * SS - 0.5))
        j1 = min(self.H, math.ceil(y1 * SS - 0.5))
        for j in range(j0, j1):
            y = (j + 0.5) / SS
            xs = xs_at(y)
            for k in range(0, len(xs) - 1, 2):
                self._run(j, math.ceil(xs[k] * SS - 0.5), math.ceil(xs[k + 1] * SS - 0.5), color)

    def polygon(self, pts, color):
        color = rgba(color)
        edges = [(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))]

        def xs_at(y):
            xs = []
            for (xa, ya), (xb, yb) in edges:
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            return xs

        self._spans(min(p[1] for p in pts), max(p[1] for p in pts), xs_at, color)

    def ellipse(self, cx, cy, rx, ry, color):
        color = rgba(color)

        def xs_at(y):
            t = 1 - ((y - cy) / ry) ** 2
            if t <= 0:
                return []
            d = rx * math.sqrt(t)
            return [cx - d, cx + d]

        self._spans(cy - ry, cy + ry, xs_at, color)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx, cy, r, r, color)

    def ring(self, cx, cy, r_out, r_in, color):
        color = rgba(color)

        def xs_at(y):
            to = r_out * r_out - (y - cy) ** 2
            if to <= 0:
                return []
            do = math.sqrt(to)
            ti = r_in * r_in - (y - cy) ** 2
            if ti <= 0:
                return [cx - do, cx + do]
            di = math.sqrt(ti)
            return [cx - do, cx - di, cx + di, cx + do]

        self._spans(cy - r_out, cy + r_out, xs_at, color)

    def rect(self, x0, y0, x1, y1, color):
        self._spans(y0, y1, lambda y: [x0, x1], rgba(color))

    def round_rect(self, x0, y0, x1, y1, r, color):
        r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)

        def xs_at(y):
            dy = max(y0 + r - y, y - (y1 - r), 0)
            d = r - math.sqrt(max(r * r - dy * dy, 0))
            return [x0 + d, x1 - d]

        self._spans(y0, y1, xs_at, rgba(color))

    def frame(self, x0, y0, x1, y1, r, width, color):
        """The outline of a rounded rectangle."""
        ri = max(r - width, 0)

        def xs_at(y):
            dy = max(y0 + r - y, y - (y1 - r), 0)
            d = r - math.sqrt(max(r * r - dy * dy, 0))
            if y < y0 + width or y >= y1 - width:
                return [x0 + d, x1 - d]
            iy0, iy1 = y0 + width, y1 - width
            dyi = max(iy0 + ri - y, y - (iy1 - ri), 0)
            di = ri - math.sqrt(max(ri * ri - dyi * dyi, 0))
            return [x0 + d, x0 + width + di, x1 - width - di, x1 - d]

        self._spans(y0, y1, xs_at, rgba(color))

    def line(self, p0, p1, width, color):
        (xa, ya), (xb, yb) = p0, p1
        dx, dy = xb - xa, yb - ya
        n = math.hypot(dx, dy) or 1
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(xa + ox, ya + oy), (xb + ox, yb + oy), (xb - ox, yb - oy), (xa - ox, ya - oy)], color)
        self.circle(xa, ya, width / 2, color)
        self.circle(xb, yb, width / 2, color)

    def pixels(self):
        """The picture: each pixel the average of its samples, weighted by their alpha."""
        out = bytearray(self.w * self.h * 4)
        W, px, n = self.W, self.px, SS * SS
        for y in range(self.h):
            rows = [((y * SS + dj) * W) * 4 for dj in range(SS)]
            for x in range(self.w):
                o = x * SS * 4
                first = px[rows[0] + o:rows[0] + o + 4 * SS]
                same = first == bytes(first[:4]) * SS and all(
                    px[r + o:r + o + 4 * SS] == first for r in rows[1:])
                q = (y * self.w + x) * 4
                if same:
                    out[q:q + 4] = first[:4]
                    continue
                r = g = b = a = 0
                for row in rows:
                    for k in range(row + o, row + o + 4 * SS, 4):
                        sa = px[k + 3]
                        r += px[k] * sa
                        g += px[k + 1] * sa
                        b += px[k + 2] * sa
                        a += sa
                if a:
                    out[q:q + 4] = bytes((r // a, g // a, b // a, a // n))
        return bytes(out)

    def write_png(self, path):
        data = self.pixels()
        stride = self.w * 4
        raw = b"".join(b"\x00" + data[y * stride:(y + 1) * stride] for y in range(self.h))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png)


# ---------------------------------------------------------------------------------------------------
# Cars, seen from the side facing right, in the middle of a 280 x 280 picture (square like the other
# item pictures, so one card shape fits all). Shapes are given with y up from the ground line; `up`
# turns them into picture rows.

CAR_W, CAR_H, GROUND = 280, 280, 214
GLASS = (150, 205, 235)
TYRE = (34, 36, 42)
RIM = (190, 196, 204)
TRIM = (58, 62, 72)


def up(pts):
    return [(x, GROUND - y) for x, y in pts]


class Body:
    """A car's outline from a few measures along its length and height."""

    def __init__(self, rear, front, bottom, belt, roof, ws, rw, nose=None, tail=None, nose_in=10, tail_in=6,
                 wheels=(), wheel_r=24, open_top=False):
        self.rear, self.front, self.bottom, self.belt, self.roof = rear, front, bottom, belt, roof
        self.ws, self.rw = ws, rw  # (x at belt, x at roof) of windscreen and rear window
        self.nose = belt - 10 if nose is None else nose
        self.tail = belt - 4 if tail is None else tail
        self.nose_in, self.tail_in = nose_in, tail_in
        self.wheels, self.wheel_r, self.open_top = wheels, wheel_r, open_top

    def ws_x(self, y):
        return self.ws[0] + (self.ws[1] - self.ws[0]) * (y - self.belt) / (self.roof - self.belt)

    def rw_x(self, y):
        return self.rw[0] + (self.rw[1] - self.rw[0]) * (y - self.belt) / (self.roof - self.belt)

    def outline(self):
        pts = [(self.rear, self.bottom), (self.front, self.bottom), (self.front, self.nose),
               (self.front - self.nose_in, self.belt)]
        if not self.open_top:
            pts += [(self.ws[0], self.belt), (self.ws[1], self.roof), (self.rw[1], self.roof),
                    (self.rw[0], self.belt)]
        pts += [(self.rear + self.tail_in, self.belt), (self.rear, self.tail)]
        return pts

    def window(self, inset=7):
        y0, y1 = self.belt + 5, self.roof - 6
        return [(self.rw_x(y0) + inset, y0), (self.ws_x(y0) - inset, y0), (self.ws_x(y1) - inset, y1),
                (self.rw_x(y1) + inset, y1)]


def draw_wheel(c, x, r):
    c.circle(x, GROUND - r, r, TYRE)
    c.circle(x, GROUND - r, r * 0.62, RIM)
    c.circle(x, GROUND - r, r * 0.5, shade(RIM, 0.8))
    for k in range(5):
        a = k * 2 * math.pi / 5
        c.line((x, GROUND - r), (x + math.cos(a) * r * 0.45, GROUND - r + math.sin(a) * r * 0.45), r * 0.16,
               RIM)
    c.circle(x, GROUND - r, r * 0.16, shade(RIM, 0.6))


def draw_arch(c, x, r, bottom):
    """The dark wheel arch cut into the body above its bottom edge."""
    R = r + 4
    pts = []
    for k in range(33):
        t = math.pi * k / 32
        pts.append((x + R * math.cos(t), max(r + R * math.sin(t), bottom)))
    c.polygon(up(pts), TRIM)


def draw_body(c, b, paint, extras=()):
    c.ellipse((b.rear + b.front) / 2, GROUND + 1, (b.front - b.rear) / 2 + 6, 7, (0, 0, 0, 70))
    c.polygon(up(b.outline()), paint)
    # A lighter band along the shoulder and a darker sill give the side some shape.
    c.polygon(up([(b.rear + 4, b.belt - 6), (b.front - b.nose_in - 2, b.belt - 6), (b.front - b.nose_in, b.belt - 2),
                  (b.rear + b.tail_in, b.belt - 2)]), shade(paint, 1.35))
    c.rect(b.rear + 6, GROUND - b.bottom - 6, b.front - 6, GROUND - b.bottom, shade(paint, 0.72))
    if not b.open_top:
        win = b.window()
        c.polygon(up(win), GLASS)
        c.polygon(up([win[0], (win[0][0] + 12, win[0][1]), (win[3][0] + 16, win[3][1]), (win[3][0] + 6, win[3][1])]),
                  shade(GLASS, 1.3))
    for kind, *args in extras:
        EXTRAS[kind](c, b, paint, *args)
    for x in b.wheels:
        draw_arch(c, x, b.wheel_r, b.bottom)
    # Lights and bumpers.
    c.round_rect(b.front - 10, GROUND - b.nose - 2, b.front + 1, GROUND - b.nose + 8, 3, (255, 240, 170))
    c.round_rect(b.rear - 1, GROUND - b.tail - 2, b.rear + 8, GROUND - b.tail + 9, 3, (230, 40, 40))
    c.round_rect(b.front - 8, GROUND - b.bottom - 6, b.front + 3, GROUND - b.bottom + 3, 3, TRIM)
    c.round_rect(b.rear - 3, GROUND - b.bottom - 6, b.rear + 8, GROUND - b.bottom + 3, 3, TRIM)
    for x in b.wheels:
        draw_wheel(c, x, b.wheel_r)


def extra_pillar(c, b, paint, x):
    c.polygon(up([(x - 4, b.belt), (x + 4, b.belt), (x + 3, b.roof - 2), (x - 3, b.roof - 2)]), paint)


def extra_door(c, b, paint, x0, x1):
    dark = shade(paint, 0.6)
    c.rect(x0, GROUND - b.belt + 2, x0 + 2, GROUND - b.bottom - 4, dark)
    c.rect(x1, GROUND - b.belt + 2, x1 + 2, GROUND - b.bottom - 4, dark)
    c.round_rect(x1 - 16, GROUND - b.belt + 10, x1 - 4, GROUND - b.belt + 14, 2, dark)


def extra_sign(c, b, paint):
    mid = (b.ws[1] + b.rw[1]) / 2
    c.round_rect(mid - 18, GROUND - b.roof - 12, mid + 18, GROUND - b.roof + 1, 3, (250, 250, 235))
    c.rect(mid - 14, GROUND - b.roof - 8, mid + 14, GROUND - b.roof - 4, (40, 40, 40))


def extra_checks(c, b, paint):
    y = b.belt - 16
    for k in range(int((b.front - b.rear - 40) / 8)):
        x = b.rear + 20 + k * 8
        c.rect(x, GROUND - y - (4 if k % 2 else 0) - 4, x + 4, GROUND - y - (4 if k % 2 else 0), (30, 30, 30))


def extra_bed(c, b, paint, x0, x1):
    c.rect(x0, GROUND - b.belt - 4, x1, GROUND - b.belt + 3, shade(paint, 0.55))
    c.rect(x0, GROUND - b.belt - 4, x0 + 4, GROUND - b.belt + 14, shade(paint, 0.55))


def extra_spare(c, b, paint):
    y = (b.belt + b.bottom) / 2 + 4
    c.circle(b.rear - 8, GROUND - y, 16, TYRE)
    c.circle(b.rear - 8, GROUND - y, 8, RIM)


def extra_rails(c, b, paint):
    c.rect(b.rw[1] + 4, GROUND - b.roof - 5, b.ws[1] - 4, GROUND - b.roof - 2, TRIM)
    for x in (b.rw[1] + 8, b.ws[1] - 10):
        c.rect(x, GROUND - b.roof - 5, x + 3, GROUND - b.roof, TRIM)


def extra_scoop(c, b, paint):
    x = (b.front + b.ws[0]) / 2
    c.polygon(up([(x - 18, b.belt), (x + 10, b.belt), (x + 4, b.belt + 6), (x - 18, b.belt + 6)]), TRIM)


def extra_stripes(c, b, paint):
    light = sum(paint[:3]) > 480
    col = (40, 40, 50) if light else (245, 245, 245)
    c.rect(b.rear + 10, GROUND - b.belt + 14, b.front - 16, GROUND - b.belt + 19, col)


def extra_spoiler(c, b, paint, height):
    c.rect(b.rear + 4, GROUND - b.belt - height, b.rear + 8, GROUND - b.belt, TRIM)
    c.polygon(up([(b.rear - 4, b.belt + height), (b.rear + 30, b.belt + height), (b.rear + 30, b.belt + height + 5),
                  (b.rear - 6, b.belt + height + 7)]), shade(paint, 0.8))


def extra_windscreen(c, b, paint):
    x = b.ws[0]
    c.polygon(up([(x, b.belt), (x + 6, b.belt), (x - 10, b.belt + 26), (x - 16, b.belt + 26)]), GLASS)
    c.circle(x - 40, GROUND - b.belt - 12, 9, TRIM)  # the headrest


def extra_cage(c, b, paint):
    top = b.belt + 44
    for p0, p1 in (((b.rear + 40, b.belt), (b.rear + 62, top)), ((b.rear + 62, top), (b.front - 80, top)),
                   ((b.front - 80, top), (b.front - 50, b.belt))):
        c.line(up([p0])[0], up([p1])[0], 6, TRIM)
    c.circle(b.rear + 90, GROUND - b.belt - 18, 12, (240, 240, 240))  # the driver's helmet
    c.rect(b.rear + 84, GROUND - b.belt - 20, b.rear + 100, GROUND - b.belt - 14, (40, 40, 60))


def extra_cargo(c, b, paint, x0, x1, top):
    c.round_rect(x0, GROUND - top, x1, GROUND - b.belt + 6, 4, (226, 230, 236))
    c.rect(x0 + 6, GROUND - top + 8, x1 - 6, GROUND - top + 12, paint)
    for x in range(int(x0) + 24, int(x1) - 10, 24):
        c.rect(x, GROUND - top + 16, x + 2, GROUND - b.belt, (200, 204, 212))


def extra_number(c, b, paint):
    x = (b.rear + b.front) / 2 - 6
    y = (b.belt + b.bottom) / 2 + 2
    c.circle(x, GROUND - y, 14, (250, 250, 250))
    c.rect(x - 2, GROUND - y - 8, x + 3, GROUND - y + 8, (30, 30, 30))


EXTRAS = {
    "pillar": extra_pillar, "door": extra_door, "sign": extra_sign, "checks": extra_checks, "bed": extra_bed,
    "spare": extra_spare, "rails": extra_rails, "scoop": extra_scoop, "stripes": extra_stripes,
    "spoiler": extra_spoiler, "windscreen": extra_windscreen, "cage": extra_cage, "cargo": extra_cargo,
    "number": extra_number,
}


def draw_formula(c, paint):
    c.ellipse(140, GROUND + 1, 126, 6, (0, 0, 0, 70))
    dark = shade(paint, 0.7)
    # Rear wing, body, nose and front wing.
    c.rect(20, GROUND - 78, 54, GROUND - 68, dark)
    c.rect(30, GROUND - 68, 36, GROUND - 40, TRIM)
    c.polygon(up([(30, 22), (200, 24), (262, 20), (266, 28), (210, 38), (150, 44), (110, 60), (70, 62), (40, 50),
                  (30, 40)]), paint)
    c.polygon(up([(70, 60), (110, 60), (96, 72), (76, 72)]), dark)  # the air intake
    c.polygon(up([(235, 14), (272, 14), (272, 22), (235, 22)]), dark)
    c.circle(128, GROUND - 54, 12, (250, 250, 250))
    c.rect(122, GROUND - 58, 140, GROUND - 52, (40, 40, 60))
    c.rect(150, GROUND - 34, 190, GROUND - 30, shade(paint, 1.4))
    for x, r in ((62, 27), (222, 22)):
        draw_wheel(c, x, r)


CAR_SHAPES = {
    "roadster": (Body(22, 258, 20, 56, 0, (150, 0), (0, 0), nose=46, open_top=True, wheels=(66, 212)),
                 [("windscreen",), ("door", 110, 150)]),
    "hatchback": (Body(40, 240, 20, 62, 104, (176, 140), (48, 66), nose=52, tail_in=2, wheels=(78, 200)),
                  [("pillar", 108), ("door", 104, 146)]),
    "taxi": (Body(18, 262, 20, 62, 102, (186, 152), (70, 92), nose=50, wheels=(64, 214)),
             [("pillar", 122), ("door", 84, 120), ("checks",), ("sign",)]),
    "pickup": (Body(16, 264, 26, 70, 110, (196, 170), (118, 122), nose=58, tail_in=2, wheels=(62, 216),
                    wheel_r=26), [("bed", 18, 116), ("door", 126, 168)]),
    "jeep": (Body(28, 252, 34, 76, 118, (194, 186), (52, 56), nose=68, nose_in=4, tail_in=2, wheels=(74, 206),
                  wheel_r=30), [("pillar", 120), ("spare",), ("door", 124, 170)]),
    "van": (Body(20, 260, 22, 70, 124, (232, 196), (24, 28), nose=56, nose_in=20, tail_in=2, wheels=(66, 210)),
            [("pillar", 168), ("pillar", 100), ("door", 104, 164)]),
    "muscle": (Body(14, 266, 20, 60, 96, (160, 130), (56, 94), nose=52, nose_in=6, wheels=(62, 218), wheel_r=25),
               [("scoop",), ("stripes",), ("door", 100, 140)]),
    "suv": (Body(20, 260, 32, 78, 124, (200, 176), (32, 38), nose=66, nose_in=10, tail_in=2, wheels=(68, 210),
                 wheel_r=29), [("pillar", 110), ("rails",), ("door", 110, 160)]),
    "sports": (Body(18, 264, 18, 50, 84, (168, 128), (40, 96), nose=34, nose_in=24, tail=44, wheels=(64, 216),
                    wheel_r=23), [("spoiler", 14), ("door", 110, 150)]),
    "buggy": (Body(34, 246, 30, 56, 0, (0, 0), (0, 0), nose=46, nose_in=18, tail_in=10, open_top=True,
                   wheels=(76, 206), wheel_r=30), [("cage",)]),
    "limousine": (Body(8, 272, 20, 60, 96, (206, 180), (46, 66), nose=50, wheels=(50, 232), wheel_r=22),
                  [("pillar", 108), ("pillar", 150), ("door", 112, 146)]),
    "truck": (Body(10, 270, 28, 78, 136, (268, 262), (196, 196), nose=70, nose_in=2, tail_in=0, wheels=(52, 104, 226),
                   wheel_r=24), [("cargo", 12, 190, 140), ("door", 202, 250)]),
    "racer": (Body(14, 266, 16, 50, 86, (176, 140), (44, 100), nose=30, nose_in=30, tail=46, wheels=(62, 218),
                   wheel_r=24), [("spoiler", 22), ("number",), ("stripes",)]),
}


def draw_car(style, paint):
    c = Canvas(CAR_W, CAR_H)
    if style == "formula":
        draw_formula(c, paint)
    else:
        body, extras = CAR_SHAPES[style]
        draw_body(c, body, paint, extras)
    return c


# ---------------------------------------------------------------------------------------------------
# Steering controls: the wheel (256 x 256), and the gear rail and stick (200 x 280), which the shop's
# preview lays one over the other.

def draw_steer_wheel(style):
    c = Canvas(256, 256)
    cx = cy = 128
    grip = {"wooden": (120, 70, 36), "golden": (214, 166, 40), "sport": (36, 38, 44)}.get(style, (40, 42, 48))
    metal = (205, 175, 70) if style == "golden" else (178, 186, 196)
    if style == "yoke":
        c.round_rect(18, 64, 66, 212, 22, grip)
        c.round_rect(190, 64, 238, 212, 22, grip)
        c.round_rect(40, 160, 216, 208, 20, grip)
        c.round_rect(76, 96, 180, 184, 18, shade(grip, 1.3))
        c.round_rect(90, 108, 166, 156, 8, (40, 120, 200))
        c.rect(98, 116, 140, 122, (160, 220, 255))
        return c
    if style == "racing":
        c.round_rect(22, 78, 234, 196, 34, grip)
        c.round_rect(14, 60, 56, 176, 18, grip)
        c.round_rect(200, 60, 242, 176, 18, grip)
        c.round_rect(84, 100, 172, 150, 8, (30, 90, 160))
        c.rect(92, 108, 150, 114, (150, 220, 255))
        for (x, y), col in zip(((72, 166), (100, 172), (156, 172), (184, 166)),
                               ((220, 50, 50), (50, 170, 80), (250, 200, 40), (50, 120, 230))):
            c.circle(x, y, 9, col)
        return c
    r_out, r_in = (118, 104) if style == "trucker" else (110, 86)
    c.circle(cx + 4, cy + 6, r_out + 4, (0, 0, 0, 60))
    if style == "rally":
        c.ring(cx, cy + 6, r_out, r_in, shade(grip, 0.6))
    c.ring(cx, cy, r_out, r_in, grip)
    if style == "wooden":
        c.ring(cx, cy, r_out - 8, r_out - 11, shade(grip, 1.35))
        c.ring(cx, cy, r_in + 6, r_in + 4, shade(grip, 1.25))
    if style == "sport":
        c.rect(0, 214, 256, 256, CLEAR)
        c.round_rect(46, 198, 210, 226, 12, grip)
        c.rect(122, 20, 134, 44, (220, 40, 40))
        for a in (-2.3, -0.85):
            x, y = cx + math.cos(a) * 98, cy + math.sin(a) * 98
            c.circle(x, y, 5, (220, 40, 40))
    if style == "rally":
        c.rect(121, 16, 135, 44, (250, 200, 30))
    angles = {"wooden": (0.6, 2.55, 3.7, 5.7), "trucker": (0.0, math.pi)}.get(style, (0.0, math.pi, math.pi / 2))
    for a in angles:
        end = r_in + 4
        c.line((cx, cy), (cx + math.cos(a) * end, cy + math.sin(a) * end), 26 if style != "trucker" else 30, metal)
    hub = 40 if style == "trucker" else 32
    c.circle(cx, cy, hub, shade(grip, 1.2) if style != "golden" else (50, 44, 40))
    c.circle(cx, cy, hub * 0.45, metal)
    return c


def rail_plate(c, color):
    c.round_rect(24, 14, 184, 272, 30, (0, 0, 0, 60))
    c.round_rect(18, 8, 178, 266, 30, shade(color, 1.25))
    c.round_rect(26, 16, 170, 258, 24, color)


def draw_gear_rail(style):
    c = Canvas(200, 280)
    gold = style.startswith("gold")
    rail_plate(c, (150, 118, 40) if gold else (58, 62, 72))
    slot = (20, 20, 24)
    mark = (250, 220, 120) if gold else (210, 214, 222)
    if style in ("h4", "h5", "h6", "h8", "goldh5"):
        cols = {"h4": 2, "h5": 3, "h6": 3, "h8": 4, "goldh5": 3}[style]
        xs = [98 - (cols - 1) * 20 + k * 40 for k in range(cols)]
        c.round_rect(xs[0] - 6, 128, xs[-1] + 6, 140, 6, slot)
        for k, x in enumerate(xs):
            bottom = 210 if not (style in ("h5", "goldh5") and k == cols - 1) else 134
            c.round_rect(x - 6, 62, x + 6, bottom, 6, slot)
            c.circle(x, 48, 6, mark)
            if bottom > 140:
                c.circle(x, 226, 6, mark)
    elif style == "sequential":
        c.round_rect(92, 56, 104, 226, 6, slot)
        c.rect(128, 70, 150, 76, mark)
        c.rect(136, 62, 142, 84, mark)
        c.rect(128, 204, 150, 210, mark)
    elif style == "automatic":
        c.round_rect(92, 56, 104, 226, 6, slot)
        for k, col in enumerate(((230, 70, 60), mark, mark, (90, 210, 110))):
            y = 70 + k * 44
            c.round_rect(104, y - 4, 118, y + 8, 4, slot)
            c.round_rect(130, y - 6, 150, y + 10, 4, col)
    return c


def draw_gear_stick(style):
    c = Canvas(200, 280)
    gold = style.startswith("gold")
    metal = (215, 180, 70) if gold else (186, 192, 202)
    # The leather boot around the rail's centre, then the shaft and the knob, slim enough that the
    # rail's gates show around them.
    c.polygon([(80, 186), (122, 186), (114, 152), (88, 152)], (0, 0, 0, 60))
    c.polygon([(78, 182), (120, 182), (110, 148), (88, 148)], (70, 56, 46))
    c.rect(84, 172, 114, 176, (92, 74, 60))
    top = {"tall": 60, "long": 50, "short": 100}.get(style, 78)
    c.rect(95, top, 103, 150, metal)
    c.rect(100, top, 103, 150, shade(metal, 0.8))
    if style in ("ball", "woodball", "goldball"):
        col = {"ball": (40, 42, 48), "woodball": (128, 76, 40), "goldball": (222, 176, 50)}[style]
        c.circle(99, top, 25, col)
        c.circle(91, top - 8, 7, shade(col, 1.5))
    elif style == "tall":
        c.ellipse(99, top, 18, 28, (210, 40, 40))
        c.ellipse(93, top - 10, 5, 8, (255, 150, 150))
    elif style == "thandle":
        c.round_rect(60, top - 16, 138, top + 6, 10, (40, 42, 48))
        c.rect(68, top - 10, 130, top - 6, (250, 200, 30))
    elif style == "long":
        c.round_rect(84, top - 22, 114, top + 26, 14, (40, 42, 48))
    elif style == "pistol":
        c.polygon([(86, top + 26), (112, top + 26), (126, top - 24), (98, top - 32)], (44, 46, 54))
        c.circle(112, top - 28, 15, (44, 46, 54))
        c.rect(104, top - 8, 116, top - 2, (200, 60, 60))
    elif style == "short":
        c.circle(99, top, 20, (220, 50, 40))
        c.circle(93, top - 6, 6, (255, 160, 140))
    return c


# ---------------------------------------------------------------------------------------------------
# The shop screen's own pictures: badges, buttons and card shapes, white where the screen tints them.

def ui_pictures():
    pics = {}

    c = Canvas(128, 128)
    c.ring(64, 50, 30, 19, (236, 240, 246))
    c.rect(26, 50, 45, 60, CLEAR)
    c.rect(83, 50, 102, 60, CLEAR)
    c.rect(34, 50, 45, 66, (236, 240, 246))
    c.rect(83, 50, 94, 66, (236, 240, 246))
    c.round_rect(22, 58, 106, 118, 12, (250, 196, 40))
    c.round_rect(22, 58, 106, 66, 4, (255, 224, 120))
    c.circle(64, 84, 9, (120, 80, 10))
    c.rect(60, 86, 68, 104, (120, 80, 10))
    pics["Lock"] = c

    c = Canvas(128, 128)
    c.round_rect(10, 24, 118, 104, 18, (150, 70, 220))
    c.polygon([(50, 42), (50, 86), (88, 64)], (255, 255, 255))
    pics["Video"] = c

    c = Canvas(128, 128)
    c.circle(64, 64, 58, (255, 255, 255))
    c.polygon([(50, 38), (50, 90), (94, 64)], (150, 74, 222))
    pics["Play"] = c

    c = Canvas(128, 128)
    c.circle(64, 64, 58, (40, 190, 90))
    c.line((36, 66), (56, 86), 14, (255, 255, 255))
    c.line((56, 86), (94, 44), 14, (255, 255, 255))
    pics["Tick"] = c

    c = Canvas(128, 128)
    c.circle(64, 66, 58, (196, 130, 20))
    c.circle(64, 62, 58, (250, 198, 40))
    c.ring(64, 62, 44, 36, (222, 160, 26))
    c.rect(58, 36, 70, 88, (222, 160, 26))
    c.ellipse(46, 38, 10, 6, (255, 236, 150))
    pics["Coin"] = c

    c = Canvas(128, 128)
    c.circle(64, 64, 58, (230, 70, 70))
    c.line((42, 42), (86, 86), 16, (255, 255, 255))
    c.line((86, 42), (42, 86), 16, (255, 255, 255))
    pics["Close"] = c

    for name, sign in (("ArrowLeft", -1), ("ArrowRight", 1)):
        c = Canvas(128, 128)
        c.circle(64, 64, 58, (255, 255, 255))
        c.polygon([(64 - 18 * sign, 36), (64 - 18 * sign, 92), (64 + 26 * sign, 64)], (70, 80, 110))
        pics[name] = c

    c = Canvas(32, 32)
    c.circle(16, 16, 14, (255, 255, 255))
    pics["Dot"] = c

    # Rounded panels in the shapes the screen gives them, so their corners stay round: a card, a tab,
    # the wide buttons, the price and video tags, the coin counter and the two preview boxes.
    for name, w, h, r in (("Card", 320, 420, 36), ("Tab", 330, 124, 30), ("Button", 620, 180, 46),
                          ("Tag", 280, 84, 28), ("Counter", 300, 110, 40), ("Box", 480, 430, 44)):
        c = Canvas(w, h)
        c.round_rect(0, 0, w, h, r, (255, 255, 255))
        pics[name] = c

    c = Canvas(340, 440)
    c.frame(0, 0, 340, 440, 44, 12, (255, 255, 255))
    pics["Frame"] = c

    c = Canvas(128, 96)
    body = CAR_SHAPES["hatchback"][0]
    pts = [(6 + x * 116 / 280, 88 - y * 116 / 280) for x, y in body.outline()]
    c.polygon(pts, (255, 255, 255))
    for x in body.wheels:
        c.circle(6 + x * 116 / 280, 88 - 24 * 116 / 280, 13, (255, 255, 255))
    pics["TabCars"] = c

    c = Canvas(128, 96)
    c.ellipse(64, 48, 58, 42, (255, 255, 255))
    c.circle(84, 66, 10, CLEAR)
    for (x, y), col in zip(((34, 42), (54, 24), (80, 26), (98, 44)),
                           ((230, 60, 60), (250, 200, 40), (60, 180, 90), (60, 120, 230))):
        c.circle(x, y, 9, col)
    pics["TabColours"] = c

    c = Canvas(128, 96)
    c.ring(64, 48, 44, 32, (255, 255, 255))
    for a in (0.0, math.pi, math.pi / 2):
        c.line((64, 48), (64 + math.cos(a) * 34, 48 + math.sin(a) * 34), 12, (255, 255, 255))
    c.circle(64, 48, 13, (255, 255, 255))
    pics["TabControls"] = c
    return pics


# ---------------------------------------------------------------------------------------------------
# The catalogue files.

def item_fields(index, unlock):
    kind = unlock[0]
    return {
        "Index": index,
        "Lock": kind != "default",
        "WatchVideo": kind == "videos",
        "VideoCount": unlock[1] if kind == "videos" else 1,
        "Coin": unlock[1] if kind == "coins" else 0,
    }


def car_entries():
    out = []
    for i, (name, _style, unlock, colours) in enumerate(CARS):
        entry = {"Name": name, "Icon": "CarSkinIcon/" + name}
        entry.update(item_fields(i, unlock))
        entry["Colours"] = []
        for j, (paint, cunlock) in enumerate(colours):
            colour = {"Index": j, "Icon": "CarSkinIcon/%s_%s" % (name, paint), "Mat1": "Paint/" + paint}
            colour.update(item_fields(j, cunlock))
            entry["Colours"].append(colour)
        out.append(entry)
    return out


def control_entries():
    out = []
    for i, (name, _wheel, _rail, _stick, unlock) in enumerate(CONTROLS):
        base = "Shop/Controls/" + name
        entry = {"SteerWheel": base + "_SteerWheel", "GearRail": base + "_GearRail", "GearStick": base + "_GearStick"}
        entry.update(item_fields(i, unlock))
        out.append(entry)
    return out


def write_json(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1) + "\n")


# ---------------------------------------------------------------------------------------------------
# What the prices cost in play. A level pays its gems once when they are collected and again for each
# step of the bonus multiplier on success: gems x multiplier, the multiplier from 1 (no glass figure
# matched) to 11 (all ten). The table gives the order of levels; it repeats after its last level.

def level_gems(assets):
    table = json.loads((assets / "Table" / "LevelTable_LevelDatas_a.json").read_text())["LevelDatas"]
    return [len(json.loads((assets / "Level" / (r["Name"] + ".json")).read_text())["gems"]) for r in table]


def levels_to_afford(gems, price, share, multiplier):
    coins, n = 0.0, 0
    while coins < price:
        coins += gems[n % len(gems)] * share * multiplier
        n += 1
    return n


def report_economy(assets):
    gems = level_gems(assets)
    coin_items = [(u[1], "car " + n) for n, _s, u, _c in CARS if u[0] == "coins"]
    coin_items += [(u[1], "colour %s %s" % (n, p)) for n, _s, _u, cs in CARS for p, u in cs if u[0] == "coins"]
    coin_items += [(u[1], "control " + n) for n, _w, _r, _s, u in CONTROLS if u[0] == "coins"]
    coin_items.sort()
    total = sum(p for p, _ in coin_items)
    print("levels: %d, gems per level %d..%d (mean %.1f)" % (len(gems), min(gems), max(gems), sum(gems) / len(gems)))
    for label, share, mult in (("typical (70% of gems, x6)", 0.7, 6), ("perfect (all gems, x11)", 1.0, 11)):
        per = sum(gems) * share * mult / len(gems)
        print("%s: %.0f coins a level on average, %.0f over the first level" % (label, per, gems[0] * share * mult))
        first_car = min((p, w) for p, w in coin_items if w.startswith("car "))
        for price, what in (coin_items[0], first_car, coin_items[-1]):
            print("  %-28s %5d coins: %3d levels" % (what, price, levels_to_afford(gems, price, share, mult)))
        print("  %-28s %5d coins: %3d levels" % ("everything for coins", total, levels_to_afford(gems, total, share, mult)))


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    for name, style, _unlock, colours in CARS:
        for j, (paint, _u) in enumerate(colours):
            pic = draw_car(style, PAINTS[paint])
            pic.write_png(assets / "CarSkinIcon" / ("%s_%s.png" % (name, paint)))
            if j == 0:
                pic.write_png(assets / "CarSkinIcon" / (name + ".png"))
    for name, wheel, rail, stick, _unlock in CONTROLS:
        base = assets / "Shop" / "Controls"
        draw_steer_wheel(wheel).write_png(base / (name + "_SteerWheel.png"))
        draw_gear_rail(rail).write_png(base / (name + "_GearRail.png"))
        draw_gear_stick(stick).write_png(base / (name + "_GearStick.png"))
    for name, pic in ui_pictures().items():
        pic.write_png(assets / "Shop" / "UI" / (name + ".png"))
    write_json(assets / "Shop" / "cars.json", {"DataList": car_entries()})
    write_json(assets / "Shop" / "controls.json", {"DataList": control_entries()})
    report_economy(assets)


if __name__ == "__main__":
    main()
