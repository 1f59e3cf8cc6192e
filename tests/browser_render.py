#!/usr/bin/env python3
"""The visualizers' pictures as a browser shows them.

    browser_render.py OUTPUT_VISUALIZER INPUT_VISUALIZER

Makes pictures of grids of several shapes with both visualizers, has headless
Chromium take a screenshot of each at the picture's own size, decodes the
screenshot and checks the colour on screen of every cell, or of a sample of a
large grid's cells, against the colour that the picture's own key shows for
it: a blank, a mark and a wrong digit, blank or marked, in both pictures, a
blank's shade by its digit in the input picture, a cell read or not for a
malformed output. Each region of wrong digits (those within two rows and two
columns of another) must be framed by a marker around its cells, found on
screen by its colour where it stands; the verdict's digit, and a malformed
output's line and the cell where it goes wrong, must be outlined on screen.
It also checks that the key's colours are far enough apart to tell, that the
shades darken as the digits grow, and that both pictures give a mark and a
wrong digit the same colours. Exits 77, which ctest counts as skipped, where
Chromium is missing.
"""
import os
import re
import random
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

SKIPPED = 77
SHAPES = [(1, 1), (1, 40), (35, 1), (1, 600), (600, 1), (599, 599)]
# The most regions of wrong digits a picture frames.
FRAMED_MOST = 1000
# Two wrong digits this many rows and columns apart at most are of one region.
REGION_REACH = 2
# Flipped marks lie this many cells apart at least, so that each flip's
# wrong digits are a region of their own, whose marker shows around it.
FLIP_SPACING = 8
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


RECTANGLE = re.compile(r"M(-?\d+) (-?\d+)h(\d+)v(\d+)h-(\d+)z")


def rectangles(d):
    return [(int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4))) for m in RECTANGLE.finditer(d)]


def stroke_colour(element):
    value = element.get("stroke")
    return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))


class Frame:
    """A band drawn around cells: what lies between its outer and inner boxes is hidden."""

    def __init__(self, outer, inner):
        self.outer, self.inner = outer, inner

    def hides(self, box):
        x, y, w, h = box
        inside = x >= self.inner[0] and y >= self.inner[1] and x + w <= self.inner[2] and y + h <= self.inner[3]
        return overlaps(box, self.outer) and not inside


def rect_frame(x, y, width, height, half):
    return Frame((x - half, y - half, x + width + half, y + height + half),
                 (x + half, y + half, x + width - half, y + height - half))


class Layout:
    """Where the picture says it draws its cells, its key, its markers and its outlines."""

    def __init__(self, svg_path):
        root = ElementTree.parse(svg_path).getroot()
        self.width, self.height = int(root.get("width")), int(root.get("height"))
        image = next(root.iter(SVG + "image"))
        self.rows, self.cols = int(image.get("data-rows")), int(image.get("data-cols"))
        self.left, self.top = int(image.get("x")), int(image.get("y"))
        self.cell = int(image.get("width")) // self.cols
        if self.cell * self.cols != int(image.get("width")) or self.cell * self.rows != int(image.get("height")):
            raise Failure("cells of no whole number of pixels")
        self.swatches = {}
        for rect in root.iter(SVG + "rect"):
            if rect.get("id", "").startswith("key-"):
                self.swatches[rect.get("id")] = tuple(int(rect.get(k)) for k in ("x", "y", "width", "height"))
        self.markers, self.redrawn, self.marker_dark, self.marker_bright, self.marker_half = [], [], None, None, 0
        for path in root.iter(SVG + "path"):
            if path.get("id") == "marker-frames":
                self.markers = rectangles(path.get("d"))
        for clip in root.iter(SVG + "clipPath"):
            if clip.get("id") == "marked-cells":
                self.redrawn = rectangles(clip.find(SVG + "path").get("d"))
        # In the order they are drawn: the frames drawn before the marked
        # cells are drawn again lie under those cells.
        self.outlines, self.rings, self.under, self.over = {}, {}, [], []
        redrawn_yet = False
        for element in root:
            if element.tag == SVG + "use" and element.get("clip-path") is not None:
                redrawn_yet = True
            if element.tag != SVG + "g":
                continue
            name = element.get("id", "")
            if name == "markers":
                uses = element.findall(SVG + "use")
                self.marker_dark, self.marker_bright = stroke_colour(uses[0]), stroke_colour(uses[1])
                self.marker_half = int(uses[0].get("stroke-width")) // 2
                self.under += [rect_frame(x, y, width, height, self.marker_half)
                               for x, y, width, height in self.markers]
            elif element.get("data-row") is not None:
                self.outlines[name] = element
                rect = element.findall(SVG + "rect")[0]
                half = int(rect.get("stroke-width")) // 2
                frame = rect_frame(*(int(rect.get(k)) for k in ("x", "y", "width", "height")), half)
                (self.over if redrawn_yet else self.under).append(frame)
            elif name.endswith("-ring"):
                self.rings[name[:-len("-ring")]] = element
                circle = element.findall(SVG + "circle")[0]
                cx, cy, r = int(circle.get("cx")), int(circle.get("cy")), int(circle.get("r"))
                half = int(circle.get("stroke-width")) // 2
                inner = int((r - half) / 2 ** 0.5)
                self.over.append(Frame((cx - r - half, cy - r - half, cx + r + half, cy + r + half),
                                       (cx - inner, cy - inner, cx + inner, cy + inner)))

    def cell_box(self, row, col):
        return (self.left + col * self.cell, self.top + row * self.cell, self.cell, self.cell)

    def box_cells(self, box):
        """The cells that a box of pixels overlaps."""
        first_col, first_row = max(0, (box[0] - self.left) // self.cell), max(0, (box[1] - self.top) // self.cell)
        last_col = min(self.cols - 1, (box[2] - self.left) // self.cell)
        last_row = min(self.rows - 1, (box[3] - self.top) // self.cell)
        return [(r, c) for r in range(first_row, last_row + 1) for c in range(first_col, last_col + 1)]

    def hidden_cells(self, under_too=True):
        """The cells that a band lies over: under a marker's or an outline's, unless drawn again over it; or,
        where under_too is false, those that the bands drawn over everything lie over."""
        redrawn = set()
        for x, y, width, height in self.redrawn:
            for r, c in self.box_cells((x, y, x + width - 1, y + height - 1)):
                bx, by, w, h = self.cell_box(r, c)
                if bx >= x and by >= y and bx + w <= x + width and by + h <= y + height:
                    redrawn.add((r, c))
        hidden = set()
        for frames, drawn_again in ((self.under if under_too else [], redrawn), (self.over, set())):
            for frame in frames:
                for cell in self.box_cells(tuple(int(v) for v in frame.outer)):
                    if cell not in drawn_again and frame.hides(self.cell_box(*cell)):
                        hidden.add(cell)
        return hidden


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


def check_cells(screen, layout, expected_key, cells, under_too=True):
    """Each cell on screen is its key's colour; those that a band lies over are passed over."""
    hidden = layout.hidden_cells(under_too)
    checked = 0
    for row, col in cells:
        if (row, col) in hidden:
            continue
        want = key_colour(screen, layout, expected_key(row, col))
        got = screen.mode(*layout.cell_box(row, col))
        if not same(got, want):
            raise Failure("cell %d, %d is %s on screen, not %s, the colour of %s" %
                          (row, col, got, want, expected_key(row, col)))
        checked += 1
    return checked


def frame_line(x, y, width, height):
    """The pixels along a rectangle's line, the middle of its bands."""
    for i in range(width):
        yield x + i, y
        yield x + i, y + height - 1
    for i in range(height):
        yield x, y + i
        yield x + width - 1, y + i


def shows_colour(screen, pixels, colour):
    return any(0 <= x < screen.width and 0 <= y < screen.height and same(screen.pixel(x, y), colour)
               for x, y in pixels)


def frame_pixels(x, y, width, height, half):
    """Every pixel of a frame's box with its bands."""
    for yy in range(y - half, y + height + half):
        for xx in range(x - half, x + width + half):
            yield xx, yy


def regions_of(wrong):
    """The regions of wrong digits, each its box (row, col, rows, cols), in the order of its first digit: every
    wrong digit within REGION_REACH rows and columns of one in a region is in it too."""
    left = set(wrong)
    regions = []
    for start in wrong:
        if start not in left:
            continue
        left.discard(start)
        queue, taken = [start], [start]
        while queue:
            r, c = queue.pop()
            for near in [(r + dr, c + dc) for dr in range(-REGION_REACH, REGION_REACH + 1)
                         for dc in range(-REGION_REACH, REGION_REACH + 1)]:
                if near in left:
                    left.discard(near)
                    queue.append(near)
                    taken.append(near)
        rows, cols = [r for r, _ in taken], [c for _, c in taken]
        regions.append((min(rows), min(cols), max(rows) - min(rows) + 1, max(cols) - min(cols) + 1))
    return regions


def check_markers(screen, layout, wrong, verdict_cell, expected_key):
    """Each region of wrong digits has a marker, a frame as far out of its cells on every side, whose colour shows
    on screen where it stands; inside it the cells are drawn again over every frame. The first region's marker is
    under the verdict's outline, which is checked on its own."""
    regions = regions_of(wrong)
    if len(layout.markers) != min(len(regions), FRAMED_MOST):
        raise Failure("%d markers for %d regions of wrong digits" % (len(layout.markers), len(regions)))
    if wrong:
        # Found by its colour: a bright band inside a dark one, and unlike any cell's colour.
        keys = {expected_key(r, c) for r, c in wrong}
        colours = {key: key_colour(screen, layout, key) for key in keys}
        colours.update({"the marker's dark band": layout.marker_dark, "the marker": layout.marker_bright})
        check_distinct(colours, "markers")
    for i, ((row, col, rows, cols), (x, y, width, height)) in enumerate(zip(regions, layout.markers)):
        margin = layout.left + col * layout.cell - x
        if margin <= 0 or y != layout.top + row * layout.cell - margin or \
                (width, height) != (cols * layout.cell + 2 * margin, rows * layout.cell + 2 * margin):
            raise Failure("the marker at %d, %d, %d x %d, does not frame the region of %d x %d cells at %d, %d" %
                          (x, y, width, height, rows, cols, row, col))
        under_the_outline = i == 0 and verdict_cell is not None
        if not under_the_outline and not shows_colour(screen, frame_pixels(x, y, width, height, layout.marker_half),
                                                      layout.marker_bright):
            raise Failure("no marker on screen around the region at %d, %d" % (row, col))
    # A wrong digit is never hidden by a marker, its own or another's.
    check_cells(screen, layout, expected_key, wrong[:FRAMED_MOST], under_too=False)
    return len(layout.markers)


def check_outlined(screen, layout, name, row, col, rows=1, cols=1):
    """The cells are outlined on screen: the outline's bright band shows along its frame, and on its ring
    where it has one."""
    outline = layout.outlines.get(name)
    if outline is None:
        raise Failure("no outline %s" % name)
    where = tuple(int(outline.get(k)) for k in ("data-row", "data-col", "data-rows", "data-cols"))
    if where != (row, col, rows, cols):
        raise Failure("the outline %s is around %s, not %s" % (name, where, (row, col, rows, cols)))
    bright = outline.findall(SVG + "rect")[1]
    pixels = frame_line(*(int(bright.get(k)) for k in ("x", "y", "width", "height")))
    if not shows_colour(screen, pixels, stroke_colour(bright)):
        raise Failure("the outline %s does not show on screen" % name)
    ring = layout.rings.get(name)
    if ring is not None:
        circle = ring.findall(SVG + "circle")[1]
        cx, cy, r = int(circle.get("cx")), int(circle.get("cy")), int(circle.get("r"))
        points = [(cx - r, cy), (cx + r - 1, cy), (cx, cy - r), (cx, cy + r - 1)]
        if sum(same(screen.pixel(x, y), stroke_colour(circle)) for x, y in points) < 3:
            raise Failure("the ring of the outline %s does not show on screen" % name)


# The keys that both pictures give the same things, as each showed them on screen.
SHARED_KEYS = ("key-mark", "key-wrong", "key-wrong-mark")
shared_seen = {}


def record_shared_keys(screen, layout, picture):
    for key in SHARED_KEYS:
        if key in layout.swatches:
            shared_seen.setdefault(key, {})[picture] = key_colour(screen, layout, key)


def check_one_palette():
    """A mark and a wrong digit, blank and marked, are the same colours in both pictures."""
    for key in SHARED_KEYS:
        seen = shared_seen.get(key, {})
        if len(seen) != 2:
            raise Failure("%s was not seen in both pictures: %s" % (key, sorted(seen)))
        output, input_ = seen["output picture"], seen["input picture"]
        if not same(output, input_):
            raise Failure("%s is %s in the output picture and %s in the input picture" % (key, output, input_))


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


def scattered_flips(rng, rows, cols):
    """Cells FLIP_SPACING apart at least, one in every few of those places."""
    places = [(r, c) for r in range(min(3, rows - 1), rows, FLIP_SPACING)
              for c in range(min(3, cols - 1), cols, FLIP_SPACING)]
    return rng.sample(places, max(1, len(places) // 30))


def wrong_cells(digits, counts):
    """The cells whose digit differs from the count of the answer's marks around them."""
    return [(r, c) for r in range(len(digits)) for c in range(len(digits[0])) if counts[r][c] != digits[r][c]]


def output_cases(rng, rows, cols):
    """(puzzle digits, team answer) pairs whose cells between them are right and wrong, marked and blank."""
    if rows * cols == 1:
        return [(["1"], ["X"]), (["0"], ["X"]), (["1"], ["."]), (["0"], ["."])]
    judge = random_answer(rng, rows, cols)
    digits = digits_of(judge)
    return [(digits, judge), (digits, flipped(judge, scattered_flips(rng, rows, cols)))]


def picture_of_output(program, scratch, digits, team_text):
    folder = tempfile.mkdtemp(dir=scratch)
    write_grid(os.path.join(folder, "puzzle.in"), digits, True)
    with open(os.path.join(folder, "team.out"), "w") as f:
        f.write(team_text)
    feedback = os.path.join(folder, "feedback")
    os.mkdir(feedback)
    with open(os.path.join(folder, "team.out")) as team_output:
        subprocess.run([program, os.path.join(folder, "puzzle.in"), "/dev/null", feedback], stdin=team_output,
                       check=True, timeout=60)
    return os.path.join(feedback, "judgeimage.svg")


def check_output_picture(chromium, program, scratch, digits, team, rng):
    svg = picture_of_output(program, scratch, digits, "".join(row + "\n" for row in team))
    layout = Layout(svg)
    screen = screenshot(chromium, svg, layout.width, layout.height, scratch)
    counts = digits_of(team)

    def expected_key(r, c):
        marked = team[r][c] == "X"
        if counts[r][c] != digits[r][c]:
            return "key-wrong-mark" if marked else "key-wrong"
        return "key-mark" if marked else "key-blank"

    wrong = wrong_cells(digits, counts)
    record_shared_keys(screen, layout, "output picture")
    present = {expected_key(r, c) for r in range(len(team)) for c in range(len(team[0]))}
    check_distinct({key: key_colour(screen, layout, key) for key in present}, "output key")
    # Every wrong cell of a small grid, and as many of a large one's as the sample holds.
    cells = list(dict.fromkeys(cells_to_check(len(team), len(team[0]), rng) + wrong[:SAMPLE_CELLS]))
    checked = check_cells(screen, layout, expected_key, cells)
    marked = check_markers(screen, layout, wrong, wrong[0] if wrong else None, expected_key)
    if wrong:
        check_outlined(screen, layout, "verdict-cell", *wrong[0])
    elif layout.outlines:
        raise Failure("an outline on an accepted output")
    return checked, marked


def check_malformed_picture(chromium, program, scratch, answer, row, col, rng):
    """An output whose row row goes wrong at column col, which is one past the last where the row holds more:
    the rows above it and that row up to col as read, the rest not, the line and the cell outlined."""
    lines = list(answer)
    lines[row] = lines[row][:col] + "x" + lines[row][col + 1:] if col < len(answer[0]) else lines[row] + "X"
    svg = picture_of_output(program, scratch, digits_of(answer), "".join(line + "\n" for line in lines))
    layout = Layout(svg)
    screen = screenshot(chromium, svg, layout.width, layout.height, scratch)

    def expected_key(r, c):
        if r > row or (r == row and c >= col):
            return "key-unread"
        return "key-mark" if answer[r][c] == "X" else "key-blank"

    checked = check_cells(screen, layout, expected_key, cells_to_check(len(answer), len(answer[0]), rng))
    check_outlined(screen, layout, "fault-line", row, 0, 1, len(answer[0]))
    check_outlined(screen, layout, "fault-cell", row, col)
    return checked


def check_input_picture(chromium, program, scratch, judge, answer, rng):
    folder = tempfile.mkdtemp(dir=scratch)
    digits = digits_of(judge)
    write_grid(os.path.join(folder, "puzzle.in"), digits, True)
    write_grid(os.path.join(folder, "puzzle.ans"), answer, False)
    subprocess.run([program, "puzzle.in", "puzzle.ans"], cwd=folder, check=True, timeout=60)
    svg = os.path.join(folder, "testcase.svg")
    layout = Layout(svg)
    screen = screenshot(chromium, svg, layout.width, layout.height, scratch)
    shades = [key_colour(screen, layout, "key-digit-%d" % d) for d in range(10)]
    mark = key_colour(screen, layout, "key-mark")
    for d in range(9):
        if luminance(shades[d + 1]) >= luminance(shades[d]):
            raise Failure("the shade of %d is no darker than the shade of %d" % (d + 1, d))
    for d in range(10):
        check_distinct({"digit %d" % d: shades[d], "mark": mark}, "input key")
    counts = digits_of(answer)
    wrong = wrong_cells(digits, counts)
    if wrong:
        colours = {"wrong": key_colour(screen, layout, "key-wrong"),
                   "wrong, marked": key_colour(screen, layout, "key-wrong-mark")}
        check_distinct(colours, "input key")
        for name, colour in colours.items():
            for d in range(10):
                check_distinct({name: colour, "digit %d" % d: shades[d], "mark": mark}, "input key")
    record_shared_keys(screen, layout, "input picture")

    def expected_key(r, c):
        marked = answer[r][c] == "X"
        if counts[r][c] != digits[r][c]:
            return "key-wrong-mark" if marked else "key-wrong"
        return "key-mark" if marked else "key-digit-" + digits[r][c]

    cells = list(dict.fromkeys(cells_to_check(len(answer), len(answer[0]), rng) + wrong[:SAMPLE_CELLS]))
    checked = check_cells(screen, layout, expected_key, cells)
    markers = check_markers(screen, layout, wrong, wrong[0] if wrong else None, expected_key)
    if wrong:
        check_outlined(screen, layout, "verdict-cell", *wrong[0])
    return checked, markers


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
                checked, marked = check_output_picture(chromium, output_visualizer, scratch, digits, team, rng)
                print("output picture %d x %d: %d cells as their key shows them, %d markers on screen" %
                      (rows, cols, checked, marked))
            judge = random_answer(rng, rows, cols)
            for answer in (judge, flipped(judge, scattered_flips(rng, rows, cols))):
                checked, marked = check_input_picture(chromium, input_visualizer, scratch, judge, answer, rng)
                print("input picture %d x %d: %d cells as their key shows them, %d markers on screen" %
                      (rows, cols, checked, marked))
        # Five marks flipped far apart in the largest grid: five regions, each found on screen, in both pictures.
        judge = random_answer(rng, 600, 600)
        team = flipped(judge, [(20, 30), (150, 500), (300, 300), (450, 80), (580, 590)])
        checked, marked = check_output_picture(chromium, output_visualizer, scratch, digits_of(judge), team, rng)
        print("output picture 600 x 600, five marks flipped: %d cells, %d markers on screen" % (checked, marked))
        checked, marked = check_input_picture(chromium, input_visualizer, scratch, judge, team, rng)
        print("input picture 600 x 600, five marks flipped: %d cells, %d markers on screen" % (checked, marked))
        # Malformed outputs: a character that is no cell mid-row, and a row of one cell too many.
        for rows, cols, row, col in ((600, 600, 299, 250), (35, 1, 12, 1)):
            checked = check_malformed_picture(chromium, output_visualizer, scratch, random_answer(rng, rows, cols),
                                              row, col, rng)
            print("output picture %d x %d cut off at line %d, pos %d: %d cells as read or not" %
                  (rows, cols, row + 1, col + 1, checked))
        check_one_palette()
        print("both pictures give a mark and a wrong digit the same colours")
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("browser rendering: every picture as its key says")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
