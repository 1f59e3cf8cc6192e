#!/usr/bin/env python3
"""The visualizers' pictures as a browser shows them.

    browser_render.py OUTPUT_VISUALIZER INPUT_VISUALIZER

Makes pictures of grids of several shapes with both visualizers, has headless
Chromium take a screenshot of each, decodes the screenshot and checks the
colour on screen of every cell, or of a sample of a large grid's cells,
against the colour that the picture's own key shows for it: a right digit,
a wrong one and a mark for an output, a digit's shade and a marked cell for
a puzzle. It also checks that the verdict's cell is outlined, that the key's
colours are far enough apart to tell, and that the shades darken as the
digits grow. Exits 77, which ctest counts as skipped, where Chromium is
missing.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

SKIPPED = 77
SHAPES = [(1, 1), (1, 40), (35, 1), (599, 599)]
# A large grid's cells are checked in a sample; a small grid's all.
SAMPLE_CELLS = 20000
# Colours on screen within this many steps of each channel count as the same.
SAME_COLOUR = 8
# Colours that a viewer must tell apart lie at least this far apart in RGB.
DISTINCT_COLOURS = 60
SVG = "{http://www.w3.org/2000/svg}"


class Failure(Exception):
    pass


def chromium_command():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def screenshot(chromium, svg_path, width, height, scratch):
    """The picture as Chromium draws it, at one device pixel a CSS pixel."""
    png_path = svg_path + ".png"
    profile = tempfile.mkdtemp(dir=scratch)
    command = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars",
               "--force-device-scale-factor=1", "--window-size=%d,%d" % (width, height),
               "--screenshot=" + png_path, "file://" + svg_path]
    # Chromium's sandbox refuses to run as root.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=180)
    if result.returncode != 0 or not os.path.exists(png_path):
        raise Failure("Chromium took no screenshot of %s:\n%s" % (svg_path, result.stderr.decode(errors="replace")))
    with open(png_path, "rb") as f:
        return decode_png(f.read())


def paeth(left, up, up_left):
    p = left + up - up_left
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
    if pa <= pb and pa <= pc:
        return left
    return up if pb <= pc else up_left


def unfilter_row(kind, row, previous, bpp):
    out = bytearray(row)
    if kind == 1:
        for i in range(bpp, len(out)):
            out[i] = (out[i] + out[i - bpp]) & 0xff
    elif kind == 2:
        out = bytearray((a + b) & 0xff for a, b in zip(row, previous))
    elif kind == 3:
        for i in range(len(out)):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + previous[i]) >> 1)) & 0xff
    elif kind == 4:
        for i in range(len(out)):
            left = out[i - bpp] if i >= bpp else 0
            up_left = previous[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + paeth(left, previous[i], up_left)) & 0xff
    elif kind != 0:
        raise Failure("a screenshot row with filter %d" % kind)
    return out


class Screen:
    """A decoded screenshot: 8-bit RGB or RGBA, not interlaced."""

    def __init__(self, width, height, bpp, rows):
        self.width, self.height, self.bpp, self.rows = width, height, bpp, rows

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[x * self.bpp:x * self.bpp + 3])

    def mode(self, left, top, width, height):
        """The commonest colour in a box: a cell's fill, whatever text or lines lie over part of it."""
        counts = {}
        for y in range(top, top + height):
            for x in range(left, left + width):
                colour = self.pixel(x, y)
                counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get)


def decode_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour_type, interlace = header[8], header[9], header[12]
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise Failure("a screenshot of depth %d, colour type %d, interlace %d" % (depth, colour_type, interlace))
    bpp = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        previous = unfilter_row(raw[start], raw[start + 1:start + 1 + stride], previous, bpp)
        rows.append(previous)
    return Screen(width, height, bpp, rows)


def same(a, b):
    return all(abs(x - y) <= SAME_COLOUR for x, y in zip(a, b))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def luminance(colour):
    return 0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2]


class Layout:
    """Where the picture says it draws its cells, its key and its outline."""

    def __init__(self, svg_path):
        root = ElementTree.parse(svg_path).getroot()
        self.width, self.height = int(root.get("width")), int(root.get("height"))
        image = root.find(SVG + "image")
        self.rows, self.cols = int(image.get("data-rows")), int(image.get("data-cols"))
        self.left, self.top = int(image.get("x")), int(image.get("y"))
        self.cell = int(image.get("width")) // self.cols
        if self.cell * self.cols != int(image.get("width")) or self.cell * self.rows != int(image.get("height")):
            raise Failure("cells of no whole number of pixels")
        self.swatches = {}
        for rect in root.iter(SVG + "rect"):
            if rect.get("id", "").startswith("key-"):
                self.swatches[rect.get("id")] = tuple(int(rect.get(k)) for k in ("x", "y", "width", "height"))
        self.outline = None
        for group in root.iter(SVG + "g"):
            if group.get("id") == "verdict-cell":
                self.outline = group

    def cell_box(self, row, col):
        return (self.left + col * self.cell, self.top + row * self.cell, self.cell, self.cell)

    def outline_reach(self):
        """The box that the outline's shapes cover, strokes included."""
        xs, ys = [], []
        for shape in self.outline:
            half = int(shape.get("stroke-width")) / 2
            if shape.tag == SVG + "rect":
                x, y = int(shape.get("x")), int(shape.get("y"))
                xs += [x - half, x + int(shape.get("width")) + half]
                ys += [y - half, y + int(shape.get("height")) + half]
            else:
                cx, cy, r = int(shape.get("cx")), int(shape.get("cy")), int(shape.get("r"))
                xs += [cx - r - half, cx + r + half]
                ys += [cy - r - half, cy + r + half]
        return min(xs), min(ys), max(xs), max(ys)


def key_colour(screen, layout, key):
    if key not in layout.swatches:
        raise Failure("no swatch %s in the key" % key)
    x, y, w, h = layout.swatches[key]
    return screen.mode(x, y, w, h)


def overlaps(box, reach):
    x, y, w, h = box
    return x < reach[2] and x + w > reach[0] and y < reach[3] and y + h > reach[1]


def cells_to_check(rows, cols, rng):
    if rows * cols <= SAMPLE_CELLS:
        return [(r, c) for r in range(rows) for c in range(cols)]
    return [(rng.randrange(rows), rng.randrange(cols)) for _ in range(SAMPLE_CELLS)]


def check_cells(screen, layout, expected_key, cells, verdict_cell):
    """Each cell on screen is its key's colour; those under the outline are passed over."""
    reach = layout.outline_reach() if layout.outline is not None else None
    checked = 0
    for row, col in cells:
        box = layout.cell_box(row, col)
        if reach is not None and (row, col) != verdict_cell and overlaps(box, reach):
            continue
        want = key_colour(screen, layout, expected_key(row, col))
        got = screen.mode(*box)
        if not same(got, want):
            raise Failure("cell %d, %d is %s on screen, not %s, the colour of %s" %
                          (row, col, got, want, expected_key(row, col)))
        checked += 1
    return checked


def check_outlined(screen, layout, row, col):
    """The verdict's cell is outlined: the outline's bright band shows just outside the cell."""
    if layout.outline is None:
        raise Failure("no outline around the verdict's cell")
    if (int(layout.outline.get("data-row")), int(layout.outline.get("data-col"))) != (row, col):
        raise Failure("the outline is not around cell %d, %d" % (row, col))
    bright = layout.outline[1].get("stroke")
    bright = tuple(int(bright[i:i + 2], 16) for i in (1, 3, 5))
    x, y, w, h = layout.cell_box(row, col)
    for px, py in ((x - 3, y + h // 2), (x + w + 2, y + h // 2), (x + w // 2, y - 3), (x + w // 2, y + h + 2)):
        if not same(screen.pixel(px, py), bright):
            raise Failure("no outline at %d, %d beside the verdict's cell: %s" % (px, py, screen.pixel(px, py)))


def check_distinct(colours, what):
    names = sorted(colours)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            if distance(colours[a], colours[b]) < DISTINCT_COLOURS:
                raise Failure("%s: %s %s and %s %s are too alike to tell" % (what, a, colours[a], b, colours[b]))


def digits_of(answer):
    rows, cols = len(answer), len(answer[0])
    digits = []
    for r in range(rows):
        line = ""
        for c in range(cols):
            n = sum(answer[rr][cc] == "X" for rr in range(max(0, r - 1), min(rows, r + 2))
                    for cc in range(max(0, c - 1), min(cols, c + 2)))
            line += str(n)
        digits.append(line)
    return digits


def write_grid(path, rows, header):
    with open(path, "w") as f:
        if header:
            f.write("%d %d\n" % (len(rows), len(rows[0])))
        f.write("".join(row + "\n" for row in rows))


def random_answer(rng, rows, cols):
    return ["".join(rng.choice("X.") for _ in range(cols)) for _ in range(rows)]


def flipped(answer, cells):
    rows = [list(row) for row in answer]
    for r, c in cells:
        rows[r][c] = "." if rows[r][c] == "X" else "X"
    return ["".join(row) for row in rows]


def output_cases(rng, rows, cols):
    """(puzzle digits, team answer) pairs whose cells between them are right and wrong, marked and blank."""
    if rows * cols == 1:
        return [(["1"], ["X"]), (["0"], ["X"]), (["1"], ["."]), (["0"], ["."])]
    judge = random_answer(rng, rows, cols)
    flips = max(1, rows * cols // 50)
    team = flipped(judge, [(rng.randrange(rows), rng.randrange(cols)) for _ in range(flips)])
    return [(digits_of(judge), team)]


def check_output_picture(chromium, program, scratch, digits, team, rng):
    folder = tempfile.mkdtemp(dir=scratch)
    write_grid(os.path.join(folder, "puzzle.in"), digits, True)
    write_grid(os.path.join(folder, "team.out"), team, False)
    feedback = os.path.join(folder, "feedback")
    os.mkdir(feedback)
    with open(os.path.join(folder, "team.out")) as team_output:
        subprocess.run([program, os.path.join(folder, "puzzle.in"), "/dev/null", feedback], stdin=team_output,
                       check=True, timeout=60)
    svg = os.path.join(feedback, "judgeimage.svg")
    layout = Layout(svg)
    screen = screenshot(chromium, svg, layout.width, layout.height, scratch)
    counts = digits_of(team)

    def expected_key(r, c):
        marked = team[r][c] == "X"
        if counts[r][c] != digits[r][c]:
            return "key-wrong-mark" if marked else "key-wrong"
        return "key-mark" if marked else "key-blank"

    wrong = [(r, c) for r in range(len(team)) for c in range(len(team[0])) if counts[r][c] != digits[r][c]]
    present = {expected_key(r, c) for r in range(len(team)) for c in range(len(team[0]))}
    check_distinct({key: key_colour(screen, layout, key) for key in present}, "output key")
    # Every wrong cell of a small grid, and as many of a large one's as the sample holds.
    cells = list(dict.fromkeys(cells_to_check(len(team), len(team[0]), rng) + wrong[:SAMPLE_CELLS]))
    checked = check_cells(screen, layout, expected_key, cells, wrong[0] if wrong else None)
    if wrong:
        check_outlined(screen, layout, *wrong[0])
    elif layout.outline is not None:
        raise Failure("an outline on an accepted output")
    return checked


def check_input_picture(chromium, program, scratch, answer, rng):
    folder = tempfile.mkdtemp(dir=scratch)
    digits = digits_of(answer)
    write_grid(os.path.join(folder, "puzzle.in"), digits, True)
    write_grid(os.path.join(folder, "puzzle.ans"), answer, False)
    subprocess.run([program, "puzzle.in", "puzzle.ans"], cwd=folder, check=True, timeout=60)
    svg = os.path.join(folder, "testcase.svg")
    layout = Layout(svg)
    screen = screenshot(chromium, svg, layout.width, layout.height, scratch)
    shades = [key_colour(screen, layout, "key-digit-%d" % d) for d in range(10)]
    marked = [key_colour(screen, layout, "key-mark-%d" % d) for d in range(10)]
    for d in range(9):
        if luminance(shades[d + 1]) >= luminance(shades[d]):
            raise Failure("the shade of %d is no darker than the shade of %d" % (d + 1, d))
    for d in range(10):
        check_distinct({"digit %d" % d: shades[d], "marked %d" % d: marked[d]}, "input key")

    def expected_key(r, c):
        return ("key-mark-" if answer[r][c] == "X" else "key-digit-") + digits[r][c]

    return check_cells(screen, layout, expected_key, cells_to_check(len(answer), len(answer[0]), rng), None)


def main(argv):
    if len(argv) != 3:
        print("usage: browser_render.py OUTPUT_VISUALIZER INPUT_VISUALIZER", file=sys.stderr)
        return 2
    chromium = chromium_command()
    if chromium is None:
        print("SKIPPED: no chromium to render the pictures in (Debian: apt-get install chromium)")
        return SKIPPED
    output_visualizer, input_visualizer = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    rng = random.Random(1)
    scratch = tempfile.mkdtemp(prefix="gridcheck-browser-")
    try:
        for rows, cols in SHAPES:
            for digits, team in output_cases(rng, rows, cols):
                checked = check_output_picture(chromium, output_visualizer, scratch, digits, team, rng)
                print("output picture %d x %d: %d cells as their key shows them" % (rows, cols, checked))
            checked = check_input_picture(chromium, input_visualizer, scratch, random_answer(rng, rows, cols), rng)
            print("input picture %d x %d: %d cells as their key shows them" % (rows, cols, checked))
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("browser rendering: every picture as its key says")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
