#!/usr/bin/env python3
"""Writes a sample user file K-USERS.BBS for USERLIST.

Each record is 512 bytes: FirstText (the user's name) as a length byte and
50 character bytes at byte 0, SecondText (city and state) as a length byte
and its characters at byte 51, the rest zero bytes.

    make_users.py OUT            the sample users below
    make_users.py OUT COUNT      COUNT records, the sample users numbered over
                                 and over (for timing large files)
"""
import sys

RECORD_SIZE = 512
FIRST_MAX = 50
SECOND_AT = 51

USERS = [
    ("Sysop", "Kelvane BBS, node 1"),
    ("Anna Berger", "Graz, Austria"),
    ("Tom Whitfield", "Leeds, UK"),
    ("Maria Lopes", "Porto, Portugal"),
    ("Jan de Vries", "Utrecht, NL"),
    ("Kai Nieminen", "Tampere, Finland"),
    ("Lucy O'Brien", "Cork, Ireland"),
    ("Pavel Novak", "Brno, CZ"),
    ("Guest", ""),
    ("Robert \x8Enderson", "Malm\x94, Sweden"),
]


def stored(text, capacity):
    data = text.encode("latin-1")[:capacity]
    return bytes([len(data)]) + data.ljust(capacity, b"\0")


def record(first, second):
    data = stored(first, FIRST_MAX) + stored(second, 255)
    return data.ljust(RECORD_SIZE, b"\0")[:RECORD_SIZE]


def users(count):
    if count is None:
        yield from USERS
        return
    for i in range(count):
        first, second = USERS[i % len(USERS)]
        yield f"{first} #{i + 1}", second


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    count = int(argv[2]) if len(argv) == 3 else None
    with open(argv[1], "wb") as out:
        for first, second in users(count):
            out.write(record(first, second))


if __name__ == "__main__":
    main(sys.argv)
