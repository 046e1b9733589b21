#!/usr/bin/env python3
# Writes the seed corpus of the frame reader target: byte streams of link frames.
# First byte: segment size - 1 (low 7 bits), room key in use (high bit).
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


CHECK_CHARS = b"Qx7KmR2vTb9WcZ4nHs6JdF3pLg8YtE5a"  # base/checkChars.h


def frame(opcode, payload=b""):
    length = 7 + len(payload)
    head = struct.pack(">IH", length, opcode)
    c = CHECK_CHARS[(opcode * length) & 31]
    return bytes([c]) + head + payload


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


text = struct.pack(">I", 5) + b"hello"
write("merged", bytes([0x7F]) + frame(65511) + frame(300, text) + frame(1))
write("split", bytes([2]) + frame(300, text) + frame(301, b"\x00" * 20))
write("length-zero", bytes([0x10]) + frame(65511) + b"x\x00\x00\x00\x00\x01\x2c")
write("length-five", bytes([0x10]) + b"x\x00\x00\x00\x05\x01\x2cabcdef")
write("length-huge", bytes([0x10]) + b"x\x7f\xff\xff\xff\x01\x2c" + b"z" * 16)
write("partial", bytes([0x03]) + frame(302, b"q" * 40)[:30])
write("keyed", bytes([0x8F]) + frame(300, b"\x01\x02\x03\x04" * 3) + frame(301))
