#!/usr/bin/env python3
# Writes the seed corpus of mgrApi_fuzz: u16 opcode, then the payload of one manager message.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def s(text):
    b = text.encode()
    return struct.pack(">I", len(b)) + b


def seed(name, opcode, payload):
    with open(os.path.join(here, name), "wb") as f:
        f.write(struct.pack(">H", opcode) + payload)


guid = bytes(range(16))
seed("response", 9999, struct.pack(">QHHH", 0, 1, 31089, 1003) + s("t1") + s("t2"))
seed("handshake", 10001, guid + struct.pack(">HH", 12, 0) + s("https://portal.test/"))
seed("logon-success", 31076, guid + struct.pack(">H", 0) + guid + struct.pack(">Q", 7) + s("Ann") + s("") +
     struct.pack(">Q", 0))
seed("room-entry", 31317,
     struct.pack(">QHiQQ", 0, 3, 3, 900, 55) + b"\x5a" * 32 + s("Room") + b"\x01\x02" + s("S") + s("p1") +
     s("10.0.0.1") + s("sess") + b"\x02ab" + b"\x00" + b"\x04\x02" + struct.pack(">HHH", 443, 5228, 77) +
     s("shared") + b"\x01\x01" + s("p2") + s("10.0.0.2") + b"\x05\x01" + struct.pack(">HH", 8000, 250))
seed("refused-bare", 145, struct.pack(">QQiH", 0, 0, 6, 99))
seed("notice-info", 22024, struct.pack(">QHH", 0, 0, 1) + struct.pack(">QB", 4, 1) + s("a") + s("b") + s("c") +
     struct.pack(">H", 1) + struct.pack(">QiB", 5, 17, 1) + s("") + b"\x01" + s("arg"))
seed("room-list-oversized", 31305, struct.pack(">QHH", 0, 0, 0xFFFF))
seed("events", 31086, struct.pack(">QHQH", 0, 0, 7, 1) + struct.pack(">Q", 1) + s("T") + s("x") +
     struct.pack(">Hqq", 0, 10, 20) + b"\x01" + s("k") + s("v"))
seed("room-keys", 31183, struct.pack(">QHQBH", 0, 0, 9, 4, 1) + b"\x04\x01" + s("key") + s("link") +
     struct.pack(">Q", 0))
seed("buddies", 32004, struct.pack(">QQBB", 0, 5, 1, 0) + s("hi") + struct.pack(">Q", 0))
seed("extensions", 17097, struct.pack(">QHB", 0, 0, 200) + b"\x01\x00\x00" + s("n") + s("d"))
seed("unknown", 4242, b"")
