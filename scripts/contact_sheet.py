#!/usr/bin/env python3
"""Lays screenshots out on one sheet, in the order the game took them, each with its caption.

    contact_sheet.py OUT.png DIR [DIR ...]

The pictures are the PNGs of each folder (named NNNN-label.png by the game); the caption is the
label. A screen shows once (the first picture of each caption); the pictures taken at exit are
left out (they repeat the last screen). Needs Pillow (Debian: python3-pil).
"""
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

TILE_W = 270          # a quarter of the game's width
COLUMNS = 6
CAPTION_H = 34
GAP = 12
BACK = (32, 28, 40)
INK = (240, 236, 228)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# Friendlier names for the game's own labels
NAMES = {
    "BootScene": "boot", "IntroScene": "intro", "run-start": "run start", "run-middle": "run: gates passed",
    "TradeScene": "trade opens", "trade-table": "trade: both sides' cards", "trade-result": "trade result",
    "MergeScene": "merge", "pack": "pack reveal", "settings": "settings", "book": "collection book",
    "card": "card, full size", "epic-preview": "epic cards preview", "characters": "characters",
    "cards-of-stage": "stage card preview",
    "run-below-zero": "run: meter below zero", "reward-gate": "run: reward gate ahead", "review": "rating prompt",
    "pack-wait": "pack: claim waits", "trade-you-get": "trade: balance, you get", "trade-you-give": "trade: balance, you give",
}


def caption(path):
    label = re.sub(r"^\d+-", "", os.path.splitext(os.path.basename(path))[0])
    if label.startswith("stage-"):
        return "result, " + label.replace("-", " ")
    return NAMES.get(label, label)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out, folders = argv[1], argv[2:]
    shots = []
    for folder in folders:
        if not os.path.isdir(folder):
            print(f"contact_sheet: no folder {folder}", file=sys.stderr)
            return 1
        shots += [os.path.join(folder, f) for f in sorted(os.listdir(folder)) if f.endswith(".png")]
    seen = set()
    kept = []
    for path in shots:
        text = caption(path)
        if text != "exit" and text not in seen:
            seen.add(text)
            kept.append(path)
    shots = kept
    if not shots:
        print("contact_sheet: no screenshots found", file=sys.stderr)
        return 1
    first = Image.open(shots[0])
    tile_h = round(TILE_W * first.height / first.width)
    rows = (len(shots) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGB", (GAP + COLUMNS * (TILE_W + GAP), GAP + rows * (tile_h + CAPTION_H + GAP)), BACK)
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 18) if os.path.exists(FONT) else ImageFont.load_default()
    for i, path in enumerate(shots):
        x = GAP + (i % COLUMNS) * (TILE_W + GAP)
        y = GAP + (i // COLUMNS) * (tile_h + CAPTION_H + GAP)
        with Image.open(path) as im:
            sheet.paste(im.convert("RGB").resize((TILE_W, tile_h), Image.LANCZOS), (x, y))
        text = caption(path)
        width = draw.textlength(text, font=font)
        draw.text((x + (TILE_W - width) / 2, y + tile_h + 6), text, fill=INK, font=font)
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    sheet.save(out)
    print(f"contact_sheet: {len(shots)} screens in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
