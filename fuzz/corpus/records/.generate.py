#!/usr/bin/env python3
# Writes the seed inputs of records_fuzz: a selector byte (which reader), then a record payload.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def text(s):
    b = s.encode("utf-8")
    return struct.pack(">I", len(b)) + b


def guid(seed):
    return bytes((seed + i) & 0xFF for i in range(16))


item = guid(1) + struct.pack(">Q", 77) + guid(2) + guid(3) + struct.pack(">H", 4) + text("Plan\u00e4") + \
    struct.pack(">HII", 6, 100, 0)
sub = guid(4) + guid(1) + struct.pack(">QHI", 77, 2, 5) + b"\x01\x02\x03\x04\x05" + guid(5) + struct.pack(">I", 9)
data = guid(5) + struct.pack(">HI", 7, 3) + b"abc"
attrs = b"\x03" + struct.pack(">IB", 1, 2) + text("x") + struct.pack(">IBH", 2, 6, 0xFFFE) + struct.pack(">IB", 3, 9)
user = struct.pack(">Q", 9) + b"".join(text(t) for t in ["a", "b", "Name", "d", "1", "PT", "n@x.org", "Co"]) + \
    struct.pack(">QB", 1, 2) + b"\x80\x40" + attrs
room = struct.pack(">QHQ", 5, 1, 2) + text("Room") + struct.pack(">BH", 1, 0) + text("") + b"\x01" + b"\x01\x80" + \
    b"\x02" + text("LargeEventCapacity") + text("250") + text("OwnerStatus") + text("2")
chat = text("Ana") + text("hi") + text("Arial") + struct.pack(">QIB", 3, 1700000000, 3) + guid(6) + text("en")
question = text("Why?") + text("Bo") + struct.pack(">QIIB", 4, 1700000000, 2, 0) + text("") + guid(7) + guid(8)
header = struct.pack(">BiIBB", 1, 12, 0, 0, 1) + text("Col") + struct.pack(">I", 2) + text("yes") + text("no")
cell = struct.pack(">iii", 40, 12, 3) + text("v") + text("") + struct.pack(">I", 1600000000) + bytes(6) + \
    struct.pack(">I", 10) + b"\x00\x00\x00\x01"
table = struct.pack(">HiI", 1, 0, 1) + header + struct.pack(">I", 1) + struct.pack(">iIBI", 3, 1, 0, 1) + cell
row = struct.pack(">iIB", 3, 1, 1)

seeds = {
    "item": (0, item + item),
    "subitem": (1, sub),
    "data": (2, data),
    "data-oversized": (2, guid(5) + struct.pack(">HI", 7, 0x7FFFFFFF) + b"abc"),
    "attributes": (3, attrs),
    "attributes-oversized": (3, b"\xff" + bytes(8)),
    "userinfo": (4, user),
    "room": (5, room),
    "chat": (6, chat),
    "question": (7, question),
    "table": (8, table),
    "table-empty": (8, struct.pack(">HiII", 1, 0, 0, 0)),
    "table-oversized": (8, struct.pack(">HiI", 1, 0, 0xFFFFFFFF) + bytes(16)),
    "header": (9, header),
    "cell": (10, cell),
    "row": (11, row),
    "item-truncated": (0, item[:40]),
}
for name, (selector, payload) in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes([selector]) + payload)
