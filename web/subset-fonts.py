#!/usr/bin/python3
"""Cuts the page's fonts down to the characters the game can show: printable ASCII and Latin-1,
common punctuation, and every other character in the content files and the game's and engine's
sources (string tables of every language included). Run at build time with Debian's fontTools.

Usage: subset-fonts.py OUT_DIR REPO FONT...   (OUT_DIR/<font's name> for each font)
"""
import logging
import os
import sys

from fontTools import subset

logging.getLogger("fontTools").setLevel(logging.ERROR)   # tables it drops are not ours to read
out, repo, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
chars |= set(range(0x2010, 0x2028)) | set(range(0x2030, 0x203B)) | {0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x2605, 0x2606}
for folder, exts in (("content", (".json",)), ("game", (".cpp", ".h")), ("engine", (".cpp", ".h"))):
    for base, _, names in os.walk(os.path.join(repo, folder)):
        for name in names:
            if name.endswith(exts):
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                    chars |= {ord(c) for c in f.read() if ord(c) >= 0x80}
os.makedirs(out, exist_ok=True)
options = subset.Options()
options.layout_features = ["*"]
options.name_IDs = ["*"]
options.notdef_outline = True
for font in fonts:
    target = os.path.join(out, os.path.basename(font))
    loaded = subset.load_font(font, options)
    s = subset.Subsetter(options)
    s.populate(unicodes=sorted(chars))
    s.subset(loaded)
    subset.save_font(loaded, target + ".tmp", options)
    os.replace(target + ".tmp", target)
    print("fonts: %s %d -> %d bytes" % (os.path.basename(font), os.path.getsize(font), os.path.getsize(target)))
