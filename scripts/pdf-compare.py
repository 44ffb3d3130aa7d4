#!/usr/bin/env python3
"""How an unedited Open -> Save looks next to the original: LibreOffice prints each file and our Save of it
(rtfconv rtf) to PDF, pdftoppm draws each page in grey at a low resolution, and the pages are compared pixel by
pixel. Prints per file the page counts and the share of pixels that differ on each page (a pixel differs when
its grey differs by more than a quarter of the range), then the mean over all files. A measurement, not a test:
fonts, hyphenation and LibreOffice's own layout make a few per cent ordinary.

  scripts/pdf-compare.py BUILD_DIR [FILE.rtf ...]

Without files: the interop and document-parts fixtures and a selection of tests/data/realworld by producer
(Word, WordPad, LibreOffice, TextEdit and others). Needs soffice and pdftoppm (poppler-utils)."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REALWORLD = [
    "word2003-basic", "word2003-sample-footnote", "word2003-fields", "word2010-various", "word2013-headings",
    "word2013-test-document", "word2016-formatting", "word2010-german-menu-table", "wordmac-noteref",
    "wordmac-table", "wordpad-table", "wordpad-unicode", "wordpad10-colours", "wordpad10-list", "wordpad-picture",
    "libreoffice6-report", "libreoffice6-unicode", "openoffice-lists-opensymbol", "textedit-recipe",
    "textedit-table", "textedit-faces-mixed", "textedit-list", "phprtflite-footnotes", "handmade-footnote",
    "abiword-bullets", "pandoc-writer",
]
DPI = 40
THRESHOLD = 64


def read_pgm(path):
    with open(path, "rb") as file:
        data = file.read()
    # P5 header: magic, width, height, maximum, each separated by white space (no comments from pdftoppm).
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:position + 1 + width * height]


def pages(pdf, prefix):
    subprocess.run(["pdftoppm", "-gray", "-r", str(DPI), pdf, prefix], check=True, capture_output=True)
    return sorted(glob.glob(prefix + "*.pgm"))


def differing(first, second):
    width1, height1, pixels1 = read_pgm(first)
    width2, height2, pixels2 = read_pgm(second)
    width, height = max(width1, width2), max(height1, height2)
    count = 0
    for row in range(height):
        for column in range(width):
            a = pixels1[row * width1 + column] if row < height1 and column < width1 else 255
            b = pixels2[row * width2 + column] if row < height2 and column < width2 else 255
            if abs(a - b) > THRESHOLD:
                count += 1
    return count / float(width * height)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    rtfconv = os.path.join(os.path.abspath(sys.argv[1]), "bin", "rtfconv")
    files = sys.argv[2:] or (sorted(glob.glob(os.path.join(ROOT, "tests/data/interop/*.rtf")))
                             + sorted(glob.glob(os.path.join(ROOT, "tests/data/parts/*.rtf")))
                             + [os.path.join(ROOT, "tests/data/realworld", name + ".rtf") for name in REALWORLD])
    work = tempfile.mkdtemp(prefix="zns-pdf-")
    try:
        source = os.path.join(work, "source")
        os.makedirs(source)
        names = []
        for path in files:
            name = os.path.splitext(os.path.basename(path))[0]
            shutil.copy(path, os.path.join(source, "original-" + name + ".rtf"))
            with open(os.path.join(source, "saved-" + name + ".rtf"), "wb") as saved:
                subprocess.run([rtfconv, "rtf", path], check=True, stdout=saved)
            names.append(name)
        subprocess.run(["timeout", "900", "soffice", "-env:UserInstallation=file://" + work + "/profile",
                        "--headless", "--infilter=Rich Text Format", "--convert-to", "pdf", "--outdir",
                        os.path.join(work, "pdf")] + sorted(glob.glob(source + "/*.rtf")),
                       capture_output=True)
        totals = []
        print("%-40s %7s %7s  %s" % ("file", "pages", "saved", "differing pixels per page (%)"))
        for name in names:
            original = os.path.join(work, "pdf", "original-" + name + ".pdf")
            saved = os.path.join(work, "pdf", "saved-" + name + ".pdf")
            if not (os.path.exists(original) and os.path.exists(saved)):
                print("%-40s no PDF from LibreOffice" % name)
                continue
            first = pages(original, os.path.join(work, "o-" + name + "-"))
            second = pages(saved, os.path.join(work, "s-" + name + "-"))
            shares = [differing(a, b) * 100 for a, b in zip(first, second)]
            # A page one side lacks differs whole.
            shares += [100.0] * abs(len(first) - len(second))
            totals.append(sum(shares) / max(len(shares), 1))
            print("%-40s %7d %7d  %s" % (name, len(first), len(second), " ".join("%.2f" % share for share in shares)))
        if totals:
            same = sum(1 for share in totals if share < 0.5)
            print("%d files; mean share of differing pixels %.2f %%; %d files under 0.5 %%"
                  % (len(totals), sum(totals) / len(totals), same))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
