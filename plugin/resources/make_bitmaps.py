#!/usr/bin/env python3
"""Turns the command's pictures, kept as text, into the module's 16-colour bitmaps.

Each picture is a text file with one character per pixel, rows top to bottom;
lines starting with '#' are comments. The characters name entries of the
standard Windows 16-colour palette (PALETTE, KEY below).

  make_bitmaps.py              write the .bmp files beside their sources
  make_bitmaps.py --check      fail when a committed .bmp differs from its source
  make_bitmaps.py --preview D  write enlarged .png copies into folder D for viewing
"""

import argparse
import pathlib
import struct
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent

# (red, green, blue) in the order the module's bitmaps store them.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Silver is the background: classic toolbars map it to the button face.
KEY = {
    'K': 0,   # black
    'r': 1,   # maroon
    'g': 2,   # green
    'o': 3,   # olive
    'n': 4,   # navy
    'p': 5,   # purple
    't': 6,   # teal
    '.': 7,   # silver
    'G': 8,   # grey
    'R': 9,   # red
    'L': 10,  # lime
    'Y': 11,  # yellow
    'B': 12,  # blue
    'M': 13,  # magenta
    'C': 14,  # cyan
    'W': 15,  # white
}

# Source, bitmap, side in pixels.
PICTURES = [
    ('command16.txt', 'command16.bmp', 16),
    ('command24.txt', 'command24.bmp', 24),
]


def read_picture(path, side):
    """Palette indices, rows top to bottom, of a picture source."""
    rows = [(number, line) for number, line in
            enumerate(path.read_text(encoding='ascii').splitlines(), 1)
            if not line.startswith('#')]
    if len(rows) != side:
        raise ValueError(f'{path.name}: expected {side} rows, got {len(rows)}')
    picture = []
    for number, row in rows:
        if len(row) != side:
            raise ValueError(f'{path.name}:{number}: expected {side} pixels, got {len(row)}')
        unknown = sorted(set(row) - KEY.keys())
        if unknown:
            raise ValueError(f'{path.name}:{number}: expected colours of KEY, got {"".join(unknown)!r}')
        picture.append([KEY[c] for c in row])
    return picture


def bitmap_file(picture):
    """A 4-bit BI_RGB .bmp: 40-byte header, full palette, rows bottom-up."""
    side = len(picture)
    stride = (side * 4 + 31) // 32 * 4
    pixels = bytearray()
    for row in reversed(picture):
        packed = bytearray((row[i] << 4) | (row[i + 1] if i + 1 < side else 0)
                           for i in range(0, side, 2))
        pixels += packed.ljust(stride, b'\0')
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    # No resolution; colours-used 0 means the full palette.
    info = struct.pack('<IiiHHIIiiII', 40, side, side, 1, 4, 0, len(pixels), 0, 0, 0, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def png_file(picture, scale):
    """An enlarged RGB .png of a picture, for looking at it."""
    raw = bytearray()
    for row in picture:
        line = b''.join(bytes(PALETTE[i]) * scale for i in row)
        raw += (b'\0' + line) * scale

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data)))

    side = len(picture) * scale
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
            chunk(b'IEND', b''))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--check', action='store_true',
                        help='compare the committed bitmaps with their sources, write nothing')
    parser.add_argument('--preview', metavar='FOLDER', type=pathlib.Path,
                        help='also write enlarged .png copies into FOLDER')
    parser.add_argument('--scale', type=int, default=16, help='enlargement of the previews')
    args = parser.parse_args()

    stale = []
    for source, target, side in PICTURES:
        try:
            picture = read_picture(HERE / source, side)
        except ValueError as error:
            print(error, file=sys.stderr)
            return 1
        made = bitmap_file(picture)
        path = HERE / target
        if args.check:
            committed = path.read_bytes() if path.exists() else b''
            if committed != made:
                stale.append(f'{target}: expected the {len(made)} bytes made from {source}, '
                             f'got {len(committed)} bytes that differ')
        else:
            path.write_bytes(made)
        if args.preview:
            args.preview.mkdir(parents=True, exist_ok=True)
            (args.preview / (pathlib.Path(target).stem + '.png')).write_bytes(
                png_file(picture, args.scale))

    for message in stale:
        print(message, file=sys.stderr)
    if stale:
        print('run plugin/resources/make_bitmaps.py and commit the bitmaps', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
