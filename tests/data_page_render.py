#!/usr/bin/env python3
"""The page of gridcheck-data-check as a browser shows it.

    data_page_render.py DATA_CHECK GENERATOR

Lays out a package whose cases the generator makes, from 1 x 600 to
600 x 600, with answers that put digits wrong, a missing answer and an input
that is not in the strict form, writes its page with --html, and loads the
page in headless Chromium with a probe added at its end. The probe reports
each row of the table as the browser built it, each picture as it decoded
and drew it, the index of the cases at fault and the colour of each fault on
screen, and opens the largest picture at its own size: every case must be
listed in order with its size and verdicts; each picture must be loaded at
the size its SVG declares, shown on the page, and drawn with pixels other
than the page's white; the index must list every case at fault, in order,
each a link to its row, and no other; each fault must show in the pictures'
colour of a wrong digit; and the picture opened must cover the page at its
own size, with a link back to its row. Exits 77, which ctest counts as
skipped, where Chromium is missing.
"""
import base64
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_render import chromium_command  # noqa: E402

SKIPPED = 77

# The probe runs once the page and its pictures have loaded, and writes what
# it found into the page, which Chromium then prints.
PROBE = """<script>
window.addEventListener('load', function () {
  function text(row, selector) {
    var cell = row.querySelector(selector);
    return cell ? cell.textContent : null;
  }
  var rows = Array.prototype.map.call(document.querySelectorAll('#cases tr.case'), function (row) {
    var image = row.querySelector('img.picture');
    var found = {name: text(row, 'td.name'), size: text(row, 'td.size'), input: text(row, 'td.input .verdict'),
                 unique: text(row, 'td.unique .verdict'), answer: text(row, 'td.answer .verdict'),
                 fault: row.getAttribute('data-fault'), image: null};
    if (image) {
      var box = image.getBoundingClientRect();
      var canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      var drawn = 0;
      if (image.complete && image.naturalWidth > 0) {
        var context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        var pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
        for (var i = 0; i < pixels.length; i += 4)
          if (pixels[i + 3] > 0 && (pixels[i] < 240 || pixels[i + 1] < 240 || pixels[i + 2] < 240))
            ++drawn;
      }
      found.image = {complete: image.complete, width: image.naturalWidth, height: image.naturalHeight,
                     shownWidth: box.width, shownHeight: box.height, drawn: drawn};
    }
    return found;
  });
  var index = Array.prototype.map.call(document.querySelectorAll('#faults li'), function (entry) {
    var link = entry.querySelector('a');
    var target = link ? document.getElementById(link.getAttribute('href').slice(1)) : null;
    return {text: entry.textContent, row: target && target.matches('tr.case') ? text(target, 'td.name') : null};
  });
  var faultColours = Array.prototype.map.call(document.querySelectorAll('#cases td.fault'), function (cell) {
    return getComputedStyle(cell).backgroundColor;
  });
  var opened = null;
  var link = document.querySelector('tr.case:nth-child(' + LARGEST + ') a.full-size');
  if (link) {
    location.hash = link.getAttribute('href');
    var shown = document.getElementById(link.getAttribute('href').slice(1));
    var image = shown.querySelector('img.picture');
    var box = image.getBoundingClientRect(), cover = shown.getBoundingClientRect();
    var back = shown.querySelector('a.close');
    opened = {position: getComputedStyle(shown).position, width: image.naturalWidth, height: image.naturalHeight,
              shownWidth: box.width, shownHeight: box.height, coverWidth: cover.width, coverHeight: cover.height,
              viewWidth: document.documentElement.clientWidth, viewHeight: document.documentElement.clientHeight,
              back: back && getComputedStyle(back).display !== 'none' ? back.getAttribute('href') : null,
              row: shown.closest('tr.case').id};
  }
  var summary = document.getElementById('summary');
  var out = document.createElement('pre');
  out.id = 'probe';
  out.textContent = JSON.stringify({rows: rows, summary: summary ? summary.textContent : null, index: index,
                                    faultColours: faultColours, opened: opened});
  document.body.appendChild(out);
});
</script>
"""


class Failure(Exception):
    pass


def run(command, **kwargs):
    return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=300, **kwargs)


def generate(generator, folder, name, args, answer=True):
    command = [generator] + args + (["--answer", os.path.join(folder, name + ".ans")] if answer else [])
    result = run(command)
    if result.returncode != 0:
        raise Failure("the generator refused %s: %s" % (args, result.stderr.decode()))
    with open(os.path.join(folder, name + ".in"), "wb") as f:
        f.write(result.stdout)
    return result.stdout


# Each case: its name, the generator's arguments, what the table must say
# of it (size, input, unique, answer), and whether it has a picture.
CASES = [
    ("sample/1", ["3", "4", "--seed", "1"], ("3 \u00d7 4", "valid", "yes", "OK"), True),
    ("secret/01-random-600", ["600", "600", "--seed", "2"], ("600 \u00d7 600", "valid", "yes", "OK"), True),
    ("secret/02-one-row", ["1", "600", "--seed", "3", "--family", "clusters"], ("1 \u00d7 600", "valid", "yes", "OK"),
     True),
    ("secret/03-one-column", ["600", "1", "--seed", "4", "--family", "checkerboard"],
     ("600 \u00d7 1", "valid", "yes", "OK"), True),
    ("secret/04-many-answers", ["5", "8", "--seed", "5", "--family", "ambiguous"], ("5 \u00d7 8", "valid", "no", "OK"),
     True),
    ("secret/05-unique-599", ["599", "599", "--seed", "6", "--unique"], ("599 \u00d7 599", "valid", "yes", "OK"),
     True),
    ("secret/06-wrong-answer", ["20", "20", "--seed", "7"], ("20 \u00d7 20", "valid", "yes", "rejected"), True),
    ("secret/06-wrong-marks-600", ["600", "600", "--seed", "10"], ("600 \u00d7 600", "valid", "yes", "rejected"), True),
    ("secret/07-missing-answer", ["9", "9", "--seed", "8"], ("9 \u00d7 9", "valid", "yes", "missing"), False),
    ("secret/08-carriage-returns", ["6", "7", "--seed", "9"], ("6 \u00d7 7", "invalid", "-", "OK"), True),
]


def lay_out_package(generator, root):
    for name, args, _, _ in CASES:
        folder = os.path.join(root, "data", os.path.dirname(name))
        os.makedirs(folder, exist_ok=True)
        base = os.path.basename(name)
        puzzle = generate(generator, folder, base, args, answer=not name.endswith("missing-answer"))
        flips = {"wrong-answer": [(0, 0)], "wrong-marks-600": FIVE_WRONG_MARKS}
        for ending, cells in flips.items():
            if not name.endswith(ending):
                continue
            path = os.path.join(folder, base + ".ans")
            with open(path, "rb") as f:
                answer = bytearray(f.read())
            width = answer.index(b"\n") + 1
            for row, col in cells:
                at = row * width + col
                answer[at] = ord("X") if answer[at] == ord(".") else ord(".")
            with open(path, "wb") as f:
                f.write(answer)
        if name.endswith("carriage-returns"):
            with open(os.path.join(folder, base + ".in"), "wb") as f:
                f.write(puzzle.replace(b"\n", b"\r\n"))
    with open(os.path.join(root, "problem.yaml"), "w") as f:
        f.write("problem_format_version: 2025-09\ntype: pass-fail\nname: Marked Grid\n")


# Five marks flipped far apart in the largest case: five regions of wrong
# digits, whose picture is opened at its own size.
FIVE_WRONG_MARKS = [(20, 30), (150, 500), (300, 300), (450, 80), (580, 590)]
OPENED_CASE = "secret/06-wrong-marks-600"


def key_colour_of_wrong_digit(page):
    """The colour that the first picture with wrong digits gives one in its key, as rgb(r, g, b)."""
    for encoded in re.findall(r'src="data:image/svg\+xml;base64,([^"]*)"', page):
        found = re.search(r'<rect id="key-wrong" [^>]*fill="#([0-9a-f]{6})"', base64.b64decode(encoded).decode())
        if found:
            value = found.group(1)
            return "rgb(%d, %d, %d)" % tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
    raise Failure("no picture on the page shows a wrong digit in its key")


def declared_sizes(page):
    """The width and height that each embedded picture's SVG declares, in the page's order."""
    sizes = []
    for encoded in re.findall(r'src="data:image/svg\+xml;base64,([^"]*)"', page):
        root = ElementTree.fromstring(base64.b64decode(encoded))
        sizes.append((int(root.get("width")), int(root.get("height"))))
    return sizes


def probe_page(chromium, page_path, scratch):
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    if page.count("</body>") != 1:
        raise Failure("the page has no one end of its body")
    probed = os.path.join(scratch, "probed.html")
    with open(probed, "w", encoding="utf-8") as f:
        opened_row = [name for name, _, _, _ in CASES].index(OPENED_CASE) + 1
        f.write(page.replace("</body>", PROBE.replace("LARGEST", str(opened_row)) + "</body>"))
    profile = tempfile.mkdtemp(dir=scratch)
    command = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
               "--window-size=1400,1000", "--virtual-time-budget=30000", "--dump-dom", "file://" + probed]
    # Chromium's sandbox refuses to run as root.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    result = run(command)
    found = re.search(r'<pre id="probe">(.*?)</pre>', result.stdout.decode("utf-8", errors="replace"), re.S)
    if result.returncode != 0 or found is None:
        raise Failure("Chromium gave no report of the page:\n%s" % result.stderr.decode(errors="replace"))
    return json.loads(html.unescape(found.group(1))), declared_sizes(page), key_colour_of_wrong_digit(page)


def check_rows(report, sizes):
    rows = report["rows"]
    names = [row["name"] for row in rows]
    wanted = [name for name, _, _, _ in CASES]
    if names != wanted:
        raise Failure("the page lists %s, not %s" % (names, wanted))
    pictures = iter(sizes)
    for row, (name, _, (size, input_word, unique, answer), has_picture) in zip(rows, CASES):
        shown = (row["size"], row["input"], row["unique"], row["answer"])
        if shown != (size, input_word, unique, answer):
            raise Failure("%s: the page says %s, not %s" % (name, shown, (size, input_word, unique, answer)))
        fault = "no" if (input_word, answer) == ("valid", "OK") else "yes"
        if row["fault"] != fault:
            raise Failure("%s is marked %s for a fault" % (name, row["fault"]))
        image = row["image"]
        if not has_picture:
            if image is not None:
                raise Failure("%s has a picture, but no answer to draw" % name)
            continue
        if image is None:
            raise Failure("%s has no picture" % name)
        if not image["complete"] or (image["width"], image["height"]) != next(pictures):
            raise Failure("%s: its picture did not load at the size its SVG declares: %s" % (name, image))
        if image["shownWidth"] < 100 or image["shownHeight"] < 20:
            raise Failure("%s: its picture is not shown on the page: %s" % (name, image))
        if image["drawn"] < image["width"] * 10:
            raise Failure("%s: its picture draws next to nothing: %s" % (name, image))
        print("%s: %s, picture %d x %d shown at %.0f x %.0f, %d pixels drawn" %
              (name, " ".join(shown), image["width"], image["height"], image["shownWidth"], image["shownHeight"],
               image["drawn"]))
    faults = sum(1 for _, _, (_, input_word, _, answer), _ in CASES if (input_word, answer) != ("valid", "OK"))
    if report["summary"] != "%d cases, %d with a fault." % (len(CASES), faults):
        raise Failure("the summary says %r" % report["summary"])


def check_index(report):
    """Every case at fault, in order, a link to its own row, with what is at fault; no other case."""
    wanted = []
    for name, _, (_, input_word, _, answer), _ in CASES:
        faults = (["input " + input_word] if input_word != "valid" else []) + \
                 (["answer " + answer] if answer != "OK" else [])
        if faults:
            wanted.append({"text": "%s: %s" % (name, ", ".join(faults)), "row": name})
    if report["index"] != wanted:
        raise Failure("the index of faults is %s, not %s" % (report["index"], wanted))
    print("index: %d cases at fault, each a link to its row" % len(wanted))


def check_fault_colours(report, wrong_digit):
    colours = report["faultColours"]
    if not colours or any(colour != wrong_digit for colour in colours):
        raise Failure("the faults show in %s, not in the pictures' %s of a wrong digit" % (colours, wrong_digit))
    print("%d faults shown in the pictures' colour of a wrong digit, %s" % (len(colours), wrong_digit))


def check_opened(report):
    """The picture opened by its link covers the page and is shown at its own size, with a link back to its row."""
    opened = report["opened"]
    if opened is None:
        raise Failure("%s has no link to its picture at full size" % OPENED_CASE)
    if opened["position"] != "fixed" or opened["coverWidth"] < opened["viewWidth"] or \
            opened["coverHeight"] < opened["viewHeight"]:
        raise Failure("the picture opened does not cover the page: %s" % opened)
    if (opened["shownWidth"], opened["shownHeight"]) != (opened["width"], opened["height"]):
        raise Failure("the picture opened is not shown at its own size: %s" % opened)
    if opened["back"] != "#" + opened["row"]:
        raise Failure("the picture opened has no link back to its row: %s" % opened)
    print("%s: picture opened over the page at its own size, %d x %d" % (OPENED_CASE, opened["width"],
                                                                      opened["height"]))


def main(argv):
    if len(argv) != 3:
        print("usage: data_page_render.py DATA_CHECK GENERATOR", file=sys.stderr)
        return 2
    chromium = chromium_command()
    if chromium is None:
        print("SKIPPED: no chromium to render the page in (Debian: apt-get install chromium)")
        return SKIPPED
    data_check, generator = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    scratch = tempfile.mkdtemp(prefix="gridcheck-page-")
    try:
        package = os.path.join(scratch, "markedgrid")
        lay_out_package(generator, package)
        page = os.path.join(scratch, "data.html")
        checked = run([data_check, package, "--html", page])
        if checked.returncode != 1:
            raise Failure("gridcheck-data-check exited with %d on a package with faults:\n%s%s" %
                          (checked.returncode, checked.stdout.decode(), checked.stderr.decode()))
        report, sizes, wrong_digit = probe_page(chromium, page, scratch)
        check_rows(report, sizes)
        check_index(report)
        check_fault_colours(report, wrong_digit)
        check_opened(report)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("the page in a browser: every case listed with its verdicts, every picture shown, every fault indexed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
