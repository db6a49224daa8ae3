#!/usr/bin/env python3
"""Draws a text screen captured from tmux as a PNG.

    render-screen.py [options] DUMP PNG

DUMP is the output of `tmux capture-pane -p -e -N` ("-" for standard
input): one line per row, UTF-8 text with SGR escapes. tmux writes an SGR
only where the colours change and carries the state on from one line to
the next, so the state is followed through the whole dump. Rows shorter
than the screen (a capture without -N drops trailing spaces) are filled
with spaces in the colours current at their end.

Colours: 38;5;N / 48;5;N (xterm-256 palette), 38;2;R;G;B (also the colon
forms), 30-37, 40-47, 90-97, 100-107, 39 and 49 (light grey on black), and
the attributes bold, dim, underline, blink, reverse, hidden and strike.
Blinking cells are drawn in their visible phase unless --blink-off.

Text is drawn with a monospace TrueType font (DejaVu Sans Mono by default).
Box-drawing lines (U+2500-U+256C) and block elements (U+2580-U+2593) are
drawn as shapes filling the cell, as terminals do, so that they join from
one cell to the next; every other character comes from the font, or from
DejaVu Sans when the monospace font lacks it.
"""

import argparse
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"

# xterm's 256 colours. 0-15 are the user's theme in a real terminal; here
# they are the PC's colours in ANSI order (black, red, green, brown, blue,
# magenta, cyan, light grey, then the bright ones).
ANSI16 = [
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
]
CUBE = [0, 95, 135, 175, 215, 255]


def xterm_rgb(n):
    if n < 16:
        v = ANSI16[n]
        return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)
    if n < 232:
        n -= 16
        return (CUBE[n // 36], CUBE[(n // 6) % 6], CUBE[n % 6])
    g = 8 + 10 * (n - 232)
    return (g, g, g)


DEFAULT_FG = xterm_rgb(7)
DEFAULT_BG = xterm_rgb(0)


class State:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # None: default colour; else an RGB tuple
        self.bg = None
        self.attrs = set()

    def copy(self):
        s = State()
        s.fg, s.bg, s.attrs = self.fg, self.bg, set(self.attrs)
        return s


def extended_colour(params):
    """Colour of a 38/48 group: [5, N] or [2, R, G, B] (colon form may
    carry a colour-space id: [2, '', R, G, B]). Returns (rgb, used)."""
    if params and params[0] == "5" and len(params) >= 2:
        return xterm_rgb(int(params[1] or 0) & 0xFF), 2
    if params and params[0] == "2" and len(params) >= 4:
        return tuple(int(v or 0) & 0xFF for v in params[1:4]), 4
    return None, len(params)


def apply_sgr(state, text):
    groups = text.split(";") if text else [""]
    i = 0
    while i < len(groups):
        g = groups[i]
        if ":" in g:
            sub = g.split(":")
            if sub[0] in ("38", "48"):
                rest = sub[1:]
                if rest and rest[0] == "2" and len(rest) >= 5:
                    rest = ["2"] + rest[-3:]
                rgb, _ = extended_colour(rest)
                if sub[0] == "38":
                    state.fg = rgb
                else:
                    state.bg = rgb
            elif sub[0] == "4":
                state.attrs.discard(4) if sub[1:] == ["0"] else state.attrs.add(4)
            i += 1
            continue
        code = int(g) if g.isdigit() else 0
        if code in (38, 48):
            rgb, used = extended_colour(groups[i + 1:])
            if code == 38:
                state.fg = rgb
            else:
                state.bg = rgb
            i += 1 + used
            continue
        if code == 0:
            state.reset()
        elif 1 <= code <= 9:
            state.attrs.add(code)
        elif code == 22:
            state.attrs -= {1, 2}
        elif 23 <= code <= 29:
            state.attrs.discard(code - 20)
        elif 30 <= code <= 37:
            state.fg = xterm_rgb(code - 30)
        elif 90 <= code <= 97:
            state.fg = xterm_rgb(code - 90 + 8)
        elif code == 39:
            state.fg = None
        elif 40 <= code <= 47:
            state.bg = xterm_rgb(code - 40)
        elif 100 <= code <= 107:
            state.bg = xterm_rgb(code - 100 + 8)
        elif code == 49:
            state.bg = None
        i += 1


TOKEN = re.compile(r"\x1b\[([0-9;:?<=>]*)([@-~])|\x1b[^\[]?|([\x00-\x1f\x7f])|(.)", re.S)


def parse(dump, cols, rows):
    """The screen as rows of (char, State) cells."""
    state = State()
    screen = []
    lines = dump.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line in lines[:rows]:
        cells = []
        for m in TOKEN.finditer(line):
            if m.group(2) is not None:
                if m.group(2) == "m":
                    apply_sgr(state, m.group(1))
            elif m.group(4) is not None:
                cells.append((m.group(4), state.copy()))
        cells = cells[:cols]
        while len(cells) < cols:
            cells.append((" ", state.copy()))
        screen.append(cells)
    while len(screen) < rows:
        screen.append([(" ", state.copy()) for _ in range(cols)])
    return screen


def cell_colours(st, blink_off):
    fg = st.fg or DEFAULT_FG
    bg = st.bg or DEFAULT_BG
    if 7 in st.attrs:
        fg, bg = bg, fg
    if 2 in st.attrs:
        fg = tuple((a + b) // 2 for a, b in zip(fg, bg))
    if 8 in st.attrs or (blink_off and 5 in st.attrs):
        fg = bg
    return fg, bg


# Box drawing: the arms of each character, (up, right, down, left), with
# 1 a light line and 2 a double one.
BOX = {
    "─": (0, 1, 0, 1), "│": (1, 0, 1, 0), "┌": (0, 1, 1, 0), "┐": (0, 0, 1, 1),
    "└": (1, 1, 0, 0), "┘": (1, 0, 0, 1), "├": (1, 1, 1, 0), "┤": (1, 0, 1, 1),
    "┬": (0, 1, 1, 1), "┴": (1, 1, 0, 1), "┼": (1, 1, 1, 1),
    "═": (0, 2, 0, 2), "║": (2, 0, 2, 0), "╒": (0, 2, 1, 0), "╓": (0, 1, 2, 0),
    "╔": (0, 2, 2, 0), "╕": (0, 0, 1, 2), "╖": (0, 0, 2, 1), "╗": (0, 0, 2, 2),
    "╘": (1, 2, 0, 0), "╙": (2, 1, 0, 0), "╚": (2, 2, 0, 0), "╛": (1, 0, 0, 2),
    "╜": (2, 0, 0, 1), "╝": (2, 0, 0, 2), "╞": (1, 2, 1, 0), "╟": (2, 1, 2, 0),
    "╠": (2, 2, 2, 0), "╡": (1, 0, 1, 2), "╢": (2, 0, 2, 1), "╣": (2, 0, 2, 2),
    "╤": (0, 2, 1, 2), "╥": (0, 1, 2, 1), "╦": (0, 2, 2, 2), "╧": (1, 2, 0, 2),
    "╨": (2, 1, 0, 1), "╩": (2, 2, 0, 2), "╪": (1, 2, 1, 2), "╫": (2, 1, 2, 1),
    "╬": (2, 2, 2, 2),
}


def arm_strokes(near, far, low, high, size, centre, t, d):
    """Strokes of the arm from the low edge (0) towards the centre along one
    axis: near is that arm's type, far the opposite arm's, low and high the
    arms across the axis on the side of the rails at -d and +d. Returns
    (offset across, start, end) triples; the other axis's rails stand at
    centre - d and centre + d, its single line at centre."""
    half = t // 2

    def stop_before(kind):  # end of a stroke meeting a line across it
        return (centre - d if kind == 2 else centre) + t - half

    def stop_beyond(kind):  # end of a stroke turning a corner around it
        return (centre + d if kind == 2 else centre) + t - half

    through = centre + t - half
    if near == 1:
        if far or max(low, high) < 2:
            end = through
        elif low == high:                   # a tee on double lines: the near rail
            end = stop_before(2)
        else:                               # a corner of double lines: the far rail
            end = stop_beyond(2)
        return [(0, 0, end)]
    strokes = []
    for offset, first, second in ((-d, low, high), (d, high, low)):
        if first:
            end = stop_before(first)
        elif far:
            end = through
        elif second:
            end = stop_beyond(second)
        else:
            end = through
        strokes.append((offset, 0, end))
    return strokes


def draw_box(draw, x, y, w, h, arms, colour, t, d):
    up, right, down, left = arms
    cx, cy = w // 2, h // 2
    half = t // 2

    def hline(offset, a, b):
        top = cy + offset - half
        draw.rectangle([x + a, y + top, x + b - 1, y + top + t - 1], fill=colour)

    def vline(offset, a, b):
        lft = cx + offset - half
        draw.rectangle([x + lft, y + a, x + lft + t - 1, y + b - 1], fill=colour)

    # Horizontal arms: the left one as computed, the right one mirrored.
    if left:
        for off, a, b in arm_strokes(left, right, up, down, w, cx, t, d):
            hline(off, a, b)
    if right:
        for off, a, b in arm_strokes(right, left, up, down, w, w - cx, t, d):
            hline(off, w - b, w - a)
    if up:
        for off, a, b in arm_strokes(up, down, left, right, h, cy, t, d):
            vline(off, a, b)
    if down:
        for off, a, b in arm_strokes(down, up, left, right, h, h - cy, t, d):
            vline(off, h - b, h - a)


def draw_block(draw, ch, x, y, w, h, fg, bg):
    o = ord(ch)
    if o in (0x2591, 0x2592, 0x2593):  # light, medium and dark shade
        k = (o - 0x2590) / 4
        shade = tuple(round(b + (f - b) * k) for f, b in zip(fg, bg))
        draw.rectangle([x, y, x + w - 1, y + h - 1], fill=shade)
        return True
    boxes = {
        0x2580: (0, 0, w, h // 2),            # upper half
        0x2584: (0, h // 2, w, h),            # lower half
        0x2588: (0, 0, w, h),                 # full block
        0x258C: (0, 0, w // 2, h),            # left half
        0x2590: (w // 2, 0, w, h),            # right half
    }
    if 0x2581 <= o <= 0x2587:                 # lower eighths
        boxes[o] = (0, h - round(h * (o - 0x2580) / 8), w, h)
    if 0x2589 <= o <= 0x258F:                 # left eighths
        boxes[o] = (0, 0, round(w * (0x2590 - o) / 8), h)
    if o not in boxes:
        return False
    a, b, c, e = boxes[o]
    if c > a and e > b:
        draw.rectangle([x + a, y + b, x + c - 1, y + e - 1], fill=fg)
    return True


class Glyphs:
    def __init__(self, path, size):
        self.regular = ImageFont.truetype(path, size)
        bold = path.replace(".ttf", "-Bold.ttf")
        try:
            self.bold = ImageFont.truetype(bold, size)
        except OSError:
            self.bold = self.regular
        try:
            self.fallback = ImageFont.truetype(FONT_DIR + "DejaVuSans.ttf", size)
        except OSError:
            self.fallback = None
        self.width = round(self.regular.getlength("M"))
        ascent, descent = self.regular.getmetrics()
        self.height = ascent + descent
        # What each font draws for a character it lacks.
        self.missing = {id(f): self.shape(f, "\ue000") for f in (self.regular, self.bold)}
        self.cache = {}

    def shape(self, font, ch):
        image = Image.new("L", (3 * self.width, self.height))
        ImageDraw.Draw(image).text((self.width, 0), ch, font=font, fill=255)
        return image.tobytes()

    def font_for(self, ch, bold):
        font = self.bold if bold else self.regular
        key = (ch, bold)
        if key not in self.cache:
            has = self.shape(font, ch) != self.missing[id(font)]
            self.cache[key] = font if has or self.fallback is None else self.fallback
        return self.cache[key]


def render(screen, glyphs, padding, blink_off):
    w, h = glyphs.width, glyphs.height
    rows, cols = len(screen), len(screen[0])
    image = Image.new("RGB", (cols * w + 2 * padding, rows * h + 2 * padding), DEFAULT_BG)
    draw = ImageDraw.Draw(image)
    t = max(1, round(w / 7))
    d = max(t, round(w / 4))
    for r, row in enumerate(screen):
        for c, (ch, st) in enumerate(row):
            x, y = padding + c * w, padding + r * h
            fg, bg = cell_colours(st, blink_off)
            draw.rectangle([x, y, x + w - 1, y + h - 1], fill=bg)
            if ch in BOX:
                draw_box(draw, x, y, w, h, BOX[ch], fg, t, d)
            elif draw_block(draw, ch, x, y, w, h, fg, bg):
                pass
            elif ch not in (" ", "\u00a0"):
                font = glyphs.font_for(ch, 1 in st.attrs)
                advance = font.getlength(ch)
                draw.text((x + (w - advance) / 2, y), ch, font=font, fill=fg)
            if 4 in st.attrs:
                draw.rectangle([x, y + h - 2, x + w - 1, y + h - 2], fill=fg)
            if 9 in st.attrs:
                draw.rectangle([x, y + h // 2, x + w - 1, y + h // 2], fill=fg)
    return image


def main():
    p = argparse.ArgumentParser(description="Draw a tmux capture-pane -p -e -N dump as a PNG.")
    p.add_argument("dump", help='the capture ("-" for standard input)')
    p.add_argument("png", help="the image to write")
    p.add_argument("--cols", type=int, default=80)
    p.add_argument("--rows", type=int, default=25)
    p.add_argument("--font", default=FONT_DIR + "DejaVuSansMono.ttf", help="monospace TrueType font")
    p.add_argument("--size", type=int, default=20, help="font size in pixels")
    p.add_argument("--padding", type=int, default=8, help="black margin in pixels")
    p.add_argument("--blink-off", action="store_true", help="draw blinking cells in their hidden phase")
    a = p.parse_args()
    if a.dump == "-":
        data = sys.stdin.buffer.read()
    else:
        with open(a.dump, "rb") as f:
            data = f.read()
    screen = parse(data.decode("utf-8", "replace"), a.cols, a.rows)
    render(screen, Glyphs(a.font, a.size), a.padding, a.blink_off).save(a.png, optimize=True)


if __name__ == "__main__":
    main()
