"""The pictures the end-to-end tests compare: an 8-bit RGB PNG file and a window's
screenshot (xwd), each as a list of rows, a row being bytes of three a pixel (r, g, b).

Both are decoded here with Python alone. Rows are kept as bytes and compared whole, and
the PNG rows are unfiltered a whole row at a time where the filter allows it: a tuple
per pixel and a loop per byte cost a picture test several seconds of CPU."""
import re
import struct
import subprocess
import zlib

from tmux_pane import Failed


def _add_rows(x, y):
    """x + y byte by byte, modulo 256: the seven low bits of each byte are added as whole
    numbers (their carries stay inside the byte), the top bit is the sum of the top bits
    and that carry."""
    n = len(x)
    low, high = int.from_bytes(b"\x7f" * n, "big"), int.from_bytes(b"\x80" * n, "big")
    a, b = int.from_bytes(x, "big"), int.from_bytes(y, "big")
    return bytearray((((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(n, "big"))


def _unfilter(kind, line, prev):
    """A PNG row of 3-byte pixels (a bytearray, changed in place where the filter takes
    it byte by byte) before its filter kind, given the row above (prev) already
    unfiltered; an unknown kind leaves the row as it is."""
    if kind == 2:  # Up
        return _add_rows(line, prev)
    if kind == 1:  # Sub
        for i in range(3, len(line)):
            line[i] = (line[i] + line[i - 3]) & 255
    elif kind == 3:  # Average
        for i in range(len(line)):
            a = line[i - 3] if i >= 3 else 0
            line[i] = (line[i] + (a + prev[i]) // 2) & 255
    elif kind == 4:  # Paeth
        for i in range(len(line)):
            a, b, c = (line[i - 3], prev[i], prev[i - 3]) if i >= 3 else (0, prev[i], 0)
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    return line


def read_png(path):
    """The rows of an 8-bit RGB PNG file."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                raise Failed(f"{path}: not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), prev)
        rows.append(bytes(line))
        prev = line
    return rows


def xwd_pixels(display, window):
    """The rows of a screenshot of the window, None when there is none (yet) or it is cut
    short."""
    shot = subprocess.run(["xwd", "-display", display, "-id", window, "-silent"], capture_output=True,
                          timeout=10).stdout
    if len(shot) < 100:
        return None
    h = struct.unpack(">25I", shot[:100])
    size, width, height, order, bpp, stride, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    if bpp != 32:
        raise Failed(f"screenshot with {bpp} bits per pixel")
    data = shot[size + 12 * ncolors:]
    if len(data) < stride * (height - 1) + 4 * width:
        return None
    # A pixel is a 32-bit word, red in bits 23-16, green 15-8, blue 7-0, the word's bytes
    # lowest first (order 0) or highest first.
    r, g, b = (2, 1, 0) if order == 0 else (1, 2, 3)
    rows = []
    for y in range(height):
        words = data[y * stride:y * stride + 4 * width]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = words[r::4], words[g::4], words[b::4]
        rows.append(bytes(row))
    return rows


def window_id(display, title):
    """The id of the first window on display whose title matches the regular expression
    title (the whole title), None when there is none."""
    tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True, text=True,
                          timeout=10).stdout
    m = re.search(r'(0x[0-9a-f]+) "(?:%s)"' % title, tree)
    return m.group(1) if m else None


def pixel(rows, x, y):
    """The (r, g, b) of a pixel."""
    return tuple(rows[y][3 * x:3 * x + 3])


def same_picture(shot, model):
    """Whether shot shows model's pixels, each scaled by one whole factor both ways."""
    if not shot or not model or not model[0] or len(shot) % len(model) or len(shot[0]) % len(model[0]):
        return False
    f = len(shot) // len(model)
    if len(shot[0]) // len(model[0]) != f:
        return False
    if f > 1:
        model = [b"".join(row[i:i + 3] * f for i in range(0, len(row), 3)) for row in model]
    return all(shot[y] == model[y // f] for y in range(len(shot)))
