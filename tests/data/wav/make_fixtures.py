#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the WAV fixtures of this folder: two small good files and the broken ones the
reader must refuse cleanly. Run it from anywhere; it writes beside itself."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(cid, body, size=None):
    """A chunk with its pad byte; size overrides the declared size only."""
    declared = len(body) if size is None else size
    pad = b"\0" if len(body) % 2 else b""
    return cid + struct.pack("<I", declared) + body + pad


def riff(body, form=b"WAVE", size=None):
    declared = len(body) + 4 if size is None else size
    return b"RIFF" + struct.pack("<I", declared) + form + body


def fmt(tag=1, channels=1, rate=11025, bits=16, align=None):
    if align is None:
        align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits))


def zstr(text, size=130):
    return chunk(b"ZSTR", text.ljust(size, b"\0")[:size])


SAMPLES16 = struct.pack("<8h", 0, 1000, -1000, 32767, -32768, 12336, 20399, -1)
SAMPLES8 = bytes([128, 129, 127, 255, 0, 128, 200])  # odd: the data chunk gets a pad byte
# "Sorvelintaka 受信記録  24/05/17 09:30 ｺｰﾄﾞ:123 (test)" in code page 932.
VOICE_COMMENT = (b"Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  24/05/17 09:30 "
                 b"\xba\xb0\xc4\xde:123 (test)")

good16 = fmt() + chunk(b"data", SAMPLES16) + zstr(b"pcm comment")

FIXTURES = {
    # Good files: a 16-bit mono file with a comment, and an 8-bit voice record.
    "pcm-11025-1-16-comment.wav": riff(good16),
    "voice-record-11025-1-8.wav": riff(fmt(bits=8) + chunk(b"data", SAMPLES8) + zstr(VOICE_COMMENT)),
    # Broken files.
    "empty.wav": b"",
    "garbage.wav": b"This is not a wave file at all; just some text.\n" * 2,
    "truncated-header.wav": riff(good16)[:24],  # ends inside the "fmt " chunk
    "truncated-data.wav": riff(fmt() + chunk(b"data", SAMPLES16, size=2000), size=2036),
    "chunk-size-beyond-eof.wav": riff(fmt() + chunk(b"LIST", b"INFO", size=0x7FFFFFF0)
                                      + chunk(b"data", SAMPLES16) + zstr(b"unreachable")),
    "data-size-ffffffff.wav": riff(fmt(bits=8) + chunk(b"data", SAMPLES8[:6], size=0xFFFFFFFF)
                                   + zstr(b"after data")),
    "block-align-0.wav": riff(fmt(align=0) + chunk(b"data", SAMPLES16) + zstr(b"align 0")),
    "channels-0.wav": riff(fmt(channels=0, align=2) + chunk(b"data", SAMPLES16) + zstr(b"no channels")),
    "data-before-fmt.wav": riff(chunk(b"data", SAMPLES16) + fmt() + zstr(b"after fmt")),
    "zstr-before-data.wav": riff(fmt() + zstr(b"before data") + chunk(b"data", SAMPLES16)),
    "zstr-size-0.wav": riff(fmt() + chunk(b"data", SAMPLES16) + chunk(b"ZSTR", b"")),
    "zstr-size-huge.wav": riff(fmt() + chunk(b"data", SAMPLES16) + chunk(b"ZSTR", b"huge\0", size=0xFFFFFF00)),
    "riff-form-not-wave.wav": riff(fmt() + chunk(b"data", SAMPLES16), form=b"AVI "),
}

for name, data in FIXTURES.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
