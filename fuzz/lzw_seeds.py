#!/usr/bin/env python3
"""Seeds of the LZW target from GIF files: the code stream of each file's first image, in the
target's input form (code size, width and height as far as one byte each holds them, 255-byte
sub-blocks, a raw stream), cut to the fuzzer's 64 KB input limit.
Usage: lzw_seeds.py INTO_DIR GIF..."""
import os
import sys


def first_image(data):
    if data[:3] != b"GIF" or len(data) < 13:
        return None
    at = 13
    if data[10] & 0x80:
        at += 3 << ((data[10] & 7) + 1)
    while at < len(data):
        block = data[at]
        if block == 0x21:  # an extension: its label, then sub-blocks
            at += 2
            while at < len(data) and data[at]:
                at += data[at] + 1
            at += 1
        elif block == 0x2C:
            if at + 10 > len(data):
                return None
            width = data[at + 5] | data[at + 6] << 8
            height = data[at + 7] | data[at + 8] << 8
            flags = data[at + 9]
            at += 10
            if flags & 0x80:
                at += 3 << ((flags & 7) + 1)
            if at >= len(data):
                return None
            code_size, at, stream = data[at], at + 1, bytearray()
            while at < len(data) and data[at]:
                stream += data[at + 1:at + 1 + data[at]]
                at += data[at] + 1
            return code_size, width, height, bool(flags & 0x40), bytes(stream)
        else:
            return None
    return None


def main():
    into, pictures = sys.argv[1], sys.argv[2:]
    for index, path in enumerate(sorted(pictures)):
        with open(path, "rb") as file:
            image = first_image(file.read())
        if image is None:
            continue
        code_size, width, height, interlaced, stream = image
        head = bytes([code_size, min(width, 255), min(height, 127) | (0x80 if interlaced else 0), 254, 1])
        with open(os.path.join(into, "corpus-%04d" % index), "wb") as seed:
            seed.write((head + stream)[:65536])


main()
