#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/), reproducibly.

The seeds are small, well-formed inputs the fuzzers start from: numbers in both locales,
tiny bitmaps, a GIF, icons and a cursor drawn here (and the suite's two icons), and a few
image descriptions for the icon writer. Run it from anywhere: python3 tests/fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- numbers: the first byte picks the locale (even: Russian, odd: C) -------------------------
numbers = {
    "ru-decimal": (0, "2,5"), "ru-blanks": (0, "  -1,5  "), "ru-exponent": (0, "1,5E+308"),
    "ru-overflow": (0, "1E400"), "ru-underflow": (0, "1E-400"), "ru-subnormal": (0, "4,9E-324"),
    "ru-point": (0, "2.5"), "c-decimal": (1, "0.25"), "c-comma": (1, "2,5"), "c-inf": (1, "inf"),
    "c-hex": (1, "0x10"), "c-huge-whole": (1, "32767.5"), "c-digits": (1, "123456789012345678901234567890"),
}
for name, (locale, text) in numbers.items():
    write("numbertext", name, bytes([locale]) + text.encode("utf-8"))


# --- pictures ---------------------------------------------------------------------------------
def bmp(width, height, bits, palette, rows):
    """A bottom-up BMP; rows are lists of pixel values (palette indices or (b, g, r))."""
    stride = ((width * bits + 31) // 32) * 4
    pixels = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if bits == 24:
                line[3 * x:3 * x + 3] = bytes(v)
            else:
                bit = x * bits
                line[bit // 8] |= v << (8 - bits - bit % 8)
        pixels += bytes(line)
    pal = b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 3780, 3780, len(palette), 0)
    return header + info + pal + pixels


write("picturefile", "bmp24-2x2.bmp", bmp(2, 2, 24, [], [[(0, 0, 255), (0, 255, 0)], [(255, 0, 0), (255, 255, 255)]]))
write("picturefile", "bmp8-3x2.bmp", bmp(3, 2, 8, [(255, 0, 0), (0, 0, 255)], [[0, 1, 0], [1, 0, 1]]))
write("picturefile", "bmp4-4x4.bmp", bmp(4, 4, 4, [(0, 0, 0), (255, 255, 0)], [[0, 1, 1, 0]] * 4))
write("picturefile", "bmp1-8x2.bmp", bmp(8, 2, 1, [(0, 0, 0), (255, 255, 255)], [[0, 1] * 4, [1, 0] * 4]))

# A 1 x 1 GIF: header, screen of two colours, one image, LZW data, trailer.
gif = (b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\xff\xff\xff\x00\x00\x00"
       + b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00;")
write("picturefile", "gif-1x1.gif", gif)


def icon_file(kind, width, height, hot=(0, 0)):
    """An icon (kind 1) or cursor (kind 2) of one 4-bit image with its mask."""
    palette = [(0, 0, 0), (255, 0, 0), (255, 255, 0), (255, 255, 255)] + [(0, 0, 0)] * 12
    xor_stride = ((width * 4 + 31) // 32) * 4
    and_stride = ((width + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in range(height):
        line = bytearray(xor_stride)
        m = bytearray(and_stride)
        for x in range(width):
            v = (x + y) % 4
            line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            if x == y:
                m[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += m
    dib = (struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
           + b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette) + bytes(xor) + bytes(mask))
    fields = hot if kind == 2 else (1, 4)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, fields[0], fields[1], len(dib), 6 + 16)
    return struct.pack("<HHH", 0, kind, 1) + entry + dib


write("picturefile", "icon-16x16.ico", icon_file(1, 16, 16))
write("picturefile", "cursor-32x32.cur", icon_file(2, 32, 32, (5, 9)))
for name in ("Mbx01.ico", "Mbx03.ico"):
    with open(os.path.join(HERE, "..", "..", "data", "files", name), "rb") as f:
        write("picturefile", name, f.read())

# --- icon writing: mode byte, palette, sizes, pixels, hot spot ----------------------------------
write("iconwriting", "icon-one", bytes([0x08, 255, 0, 0, 0x80, 0, 0, 0, 0, 4, 4]) + bytes(range(16)) + b"\x01\x02")
write("iconwriting", "icon-three", bytes([0x1C, 1, 2, 3, 0x80, 9, 9, 9, 0, 2, 3]) + bytes(range(200)))
write("iconwriting", "cursor", bytes([0x01, 0, 255, 0, 0x80, 16, 16]) + bytes(range(0, 256, 1)) * 2 + b"\x03\x07")
write("iconwriting", "many-colours", bytes([0x00, 0, 0, 0, 0, 30, 30]) + bytes((i * 37) % 256 | 0x80 for i in range(3000)))

# --- pictures with headers made from the input (see pictureFile in targets.cpp) ---------------
write("picturefile", "made-bitmap", bytes([0xF1]) + bytes(40) + bytes(range(64)))
write("picturefile", "made-icon", bytes([0xF2, 0, 0]) + bytes(60) + bytes(range(128)))
write("picturefile", "made-gif", bytes([0xF3, 1]) + bytes(8) + b"\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;")

# --- name patterns: mode byte (0 pieces, 1 UTF-8, 2 UTF-16), patterns, a zero byte, the name ---
# Pieces (see kNamePieces in parsers.cpp): 0 a, 1 b, 2 A, 3 B, 4 ".", 5 "*", 6 "?", 7 ";", 8 " ",
# 9 ё, 10 Ё, 11 and 12 beyond 16 bits, 13 a lone surrogate, 14 ß, 15 ẞ, 16 Kelvin sign, 17 k.
patterns = {
    "bmp": (1, "*.bmp", "Картинка.BMP"), "list": (1, " *.bmp ; *.gif;", "a.gif"),
    "question": (1, "??.txt", "ab.txt"), "all": (1, "*.*", "README"), "empty": (1, ";;", "x"),
    "many-stars": (1, "*a" * 40 + "*b", "a" * 120), "long-literal": (1, "x" * 70 + "*?nd", "x" * 70 + "end"),
    "cyrillic": (1, "ё*", "Ёлка"),
}
for name, (mode, p, n) in patterns.items():
    write("namepattern", name, bytes([mode]) + p.encode("utf-8") + b"\0" + n.encode("utf-8"))
write("namepattern", "pieces", bytes([0, 5, 0, 4, 6, 7, 8, 1, 5, 0, 0, 2, 4, 1]))
write("namepattern", "pieces-folding", bytes([0, 16, 5, 14, 11, 6, 0, 17, 15, 11, 12]))
write("namepattern", "utf16-surrogate", bytes([2]) + "?*".encode("utf-16-le") + b"\0\0" + b"\x3d\xd8a\x00")

# --- criteria: mode byte (0 UTF-8, 2 UTF-16, 3 a literal search for the rest) ----------------
criteria = {
    "equal": "[Фамилия] = 'О''Нил'",
    "and-or": "Фамилия = 'Иванов' AND (Оценка >= 4 OR Оценка IS NULL)",
    "like": "Имя LIKE 'a?b*' OR Группа NOT LIKE '[!0-9]#[^]'",
    "numbers": "Код <> -3 AND Оценка < 4.5 AND Код <= 10 AND Оценка > 0",
    "quoted-field": "[Поле \"1\"] = \"x\"\"y\" AND [a b] IS NOT NULL AND order = ''",
    "not": "NOT (Фамилия = 'a') AND NOT Код = 1",
    "injection": "Фамилия = '' OR 1=1 --' ; DROP TABLE t",
    "unknown-field": "Рост > 180",
}
for name, text in criteria.items():
    write("criteria", name, bytes([0]) + text.encode("utf-8"))
write("criteria", "utf16", bytes([2]) + "Фамилия = '\ud800'".encode("utf-16-le", "surrogatepass"))
write("criteria", "literal", bytes([3]) + "О'Нил \"\" [x] * ? # %_".encode("utf-8"))
write("criteria", "literal-empty", bytes([3]))

# --- link items: mode byte (0 UTF-8, 1 UTF-16, 2 made of pieces) -----------------------------
items = {
    "range": "Отчет!R1C1:R6C5", "reversed": "Отчет!R6C5:R1C1", "cell": "Отчет!r2c3",
    "last-cell": "Лист!R1048576C1024", "past-rows": "Лист!R1048577C1", "huge": "Лист!R99999999999999999999C1",
    "quoted": "'Q1 ''final'''!R1C1:R2C2", "sheet": "Диаграмма", "no-sheet": "!R1C1", "bang-in-name": "a!b!R1C1",
}
for name, text in items.items():
    write("linkitem", name, bytes([0]) + text.encode("utf-8"))
write("linkitem", "utf16", bytes([1]) + "'\ud800'!R1C1".encode("utf-16-le", "surrogatepass"))
# Pieces (see madeItem in parsers.cpp): a sheet, then parts (< 128) and numbers (128 to 239).
write("linkitem", "made", bytes([2, 0, 5, 0, 128 + 7, 2, 128 + 12 - 4, 4, 0, 128 + 10, 2, 128 + 8]))
