#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the damaged code-book files of this folder. Each keeps a good first entry A/1 so
that a test can see the entries read before the damage survive. Run it from anywhere; it
writes beside itself."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def le16(value):
    return struct.pack("<H", value & 0xFFFF)


def field(text):
    return le16(len(text)) + text


GOOD = field(b"A") + field(b"1")

FIXTURES = {
    # no count at all, or half of it
    "empty.dt": b"",
    "count-truncated.dt": b"\x01",
    # the second title announces 5 bytes, 2 follow
    "title-truncated.dt": le16(2) + GOOD + le16(5) + b"Be",
    # the second code's length word has one byte of two
    "code-length-truncated.dt": le16(2) + GOOD + field(b"B") + b"\x01",
    # a title length one above the 539-byte limit, with its bytes present
    "title-length-540.dt": le16(2) + GOOD + le16(540) + b"T" * 540 + field(b"2"),
    # a code length of 0xFFFF (-1 as 16-bit signed)
    "code-length-ffff.dt": le16(2) + GOOD + field(b"B") + b"\xff\xff" + b"2" * 16,
    # five entries announced, two present
    "count-5-entries-2.dt": le16(5) + GOOD + field(b"B") + field(b"2"),
}

for name, data in FIXTURES.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
