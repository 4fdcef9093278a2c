"""Cuts the browser build's fonts down at build time: python3 subset_fonts.py OUT-DIR DEJAVU-DIR CJK-FONT.

The page downloads a font before its first frame, so it gets DejaVu Sans with only the letters
the game's own texts and most typed names use (OUT/DejaVuSans.ttf, OUT/DejaVuSans-Bold.ttf).
The whole DejaVu (OUT/more/) and a CJK subset for kana, Hangul and common Chinese characters
and kanji (OUT/more/wqy-microhei-subset.ttf) wait on the server until a text needs them.
"""
import logging
import os
import shutil
import sys

from fontTools import subset

# Latin-1 and Latin Extended-A (names such as Lucía, Elif Yılmaz), general punctuation, the few
# signs the game's texts use (× · → ≈ − ≤ €), and U+FFFD, which broken text draws as.
FIRST = [(0x20, 0x7E), (0xA0, 0x17F), (0x2010, 0x203A), (0x20AC, 0x20AC), (0x2190, 0x2193),
         (0x2212, 0x2212), (0x2248, 0x2248), (0x2264, 0x2265), (0xFFFD, 0xFFFD)]

# Kana, Hangul syllables and jamo, CJK punctuation and full-width forms, and the first level of
# GB 2312 and of JIS X 0208 (the commonly used Chinese characters and kanji).
CJK = [(0x3000, 0x303F), (0x3040, 0x30FF), (0x31F0, 0x31FF), (0x1100, 0x11FF), (0x3130, 0x318F),
       (0xAC00, 0xD7A3), (0xFF00, 0xFFEF)]


def first_level(codec, rows):
    chars = set()
    for hi in rows:
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(ord(bytes([hi, lo]).decode(codec)))
            except UnicodeDecodeError:
                pass
    return chars


def code_points(ranges):
    return {cp for a, b in ranges for cp in range(a, b + 1)}


def cut(source, out, unicodes, font_number=0):
    options = subset.Options()
    options.hinting = False  # stb_truetype draws without hints
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.font_number = font_number
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subset.save_font(font, out + ".tmp", options)
    os.replace(out + ".tmp", out)


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops on purpose
    out, dejavu, cjk = sys.argv[1:4]
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        cut(os.path.join(dejavu, name), os.path.join(out, name), code_points(FIRST))
        os.makedirs(os.path.join(out, "more"), exist_ok=True)
        shutil.copyfile(os.path.join(dejavu, name), os.path.join(out, "more", name))
    hanzi = first_level("gb2312", range(0xB0, 0xD8))
    kanji = first_level("euc_jp", range(0xB0, 0xD0))
    cut(cjk, os.path.join(out, "more", "wqy-microhei-subset.ttf"),
        code_points(CJK + FIRST) | hanzi | kanji)


if __name__ == "__main__":
    main()
