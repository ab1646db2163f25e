#!/usr/bin/env python3
"""A TN3270 host that misbehaves on purpose.

  chaos_host.py BASE_SEED

Listens on a port of 127.0.0.1 that the kernel picks and prints "listening on
PORT". Connection number i (from 0) plays seed BASE_SEED + i: a random mix of
telnet negotiation, 3270 records, halves of records, telnet commands and raw
bytes, with pauses and reads between them, and then one ending: a close, a
reset (SO_LINGER 0), a half-close, a reset as soon as the client answers, or a
stall (the host goes silent and keeps the connection until the client drops
it). Each connection prints "seed N: ACTIONS -> ENDING" when it ends, so that a
failing seed can be replayed.
"""
import random
import socket
import struct
import sys
import threading
import time

IAC, DONT, DO, WONT, WILL, SB, SE, EOR, NOP, DM, BRK, IP = (
    255, 254, 253, 252, 251, 250, 240, 239, 241, 242, 243, 244)
TTYPE, OPT_EOR, BINARY, TIMING_MARK, TN3270E = 24, 25, 0, 6, 40

NEGOTIATION = [
    bytes([IAC, DO, TTYPE]),
    bytes([IAC, SB, TTYPE, 1, IAC, SE]),
    bytes([IAC, DO, OPT_EOR, IAC, WILL, OPT_EOR]),
    bytes([IAC, DO, BINARY, IAC, WILL, BINARY]),
]

# Telnet pieces, whole and broken, that a host may send between records.
TELNET_PIECES = [
    bytes([IAC, DO, TIMING_MARK]), bytes([IAC, NOP]), bytes([IAC, DM]),
    bytes([IAC, DO, TN3270E]), bytes([IAC, WILL, TN3270E]), bytes([IAC, DONT, OPT_EOR]),
    bytes([IAC, WONT, BINARY]), bytes([IAC, SB, TTYPE, 1]), bytes([IAC, SE]),
    bytes([IAC]), bytes([IAC, EOR]), bytes([IAC, IAC]), bytes([IAC, SB]),
    bytes([IAC, SB, TTYPE, 1, IAC, SE]),
]

COMMANDS = [0xF5, 0xF1, 0x7E, 0x6F, 0xF2, 0xF6, 0x6E, 0xF3, 0x01, 0x05, 0x11, 0x63]


def address(rng):
    position = rng.randrange(1920 if rng.random() < 0.8 else 4096)
    return bytes([0x40 | (position >> 6), 0x40 | (position & 0x3F)])


def record_body(rng):
    """A 3270 write: command, WCC and a mix of orders and text."""
    body = bytearray([rng.choice(COMMANDS), rng.choice([0xC3, 0xC2, 0xC1, 0x40, 0x00])])
    for _ in range(rng.randrange(12)):
        kind = rng.randrange(8)
        if kind == 0:
            body += b"\x11" + address(rng)            # SBA
        elif kind == 1:
            body += bytes([0x1D, rng.randrange(256)])  # SF
        elif kind == 2:
            body += b"\x13"                            # IC
        elif kind == 3:
            body += b"\x3C" + address(rng) + bytes([rng.randrange(256)])  # RA
        elif kind == 4:
            body += b"\x12" + address(rng)            # EUA
        elif kind == 5:
            body += bytes([0x29, 2, 0xC0, rng.randrange(256), 0x42, 0xF2])  # SFE
        else:
            body += "".join(rng.choice("ABCDEFGHIJ 0123456789")
                            for _ in range(rng.randrange(40))).encode("cp037")
    if rng.random() < 0.1:  # a read-partition query as a structured field
        body = bytearray(b"\xF3\x00\x05\x01\xFF\x02")
    return bytes(body)


def framed(body):
    return body.replace(bytes([IAC]), bytes([IAC, IAC])) + bytes([IAC, EOR])


def noise(rng, length):
    pool = bytes(range(256))
    out = bytearray()
    while len(out) < length:
        if rng.random() < 0.2:
            out += rng.choice(TELNET_PIECES)
        else:
            out += bytes(rng.choice(pool) for _ in range(rng.randrange(1, 32)))
    return bytes(out[:length])


def send_split(conn, rng, data):
    """Sends DATA in pieces cut at random places."""
    while data:
        cut = rng.randrange(1, len(data) + 1) if rng.random() < 0.5 else len(data)
        conn.sendall(data[:cut])
        data = data[cut:]


def read_some(conn, seconds):
    conn.settimeout(seconds)
    try:
        return conn.recv(65536)
    except (socket.timeout, OSError):
        return b""
    finally:
        conn.settimeout(None)


def play(conn, seed):
    rng = random.Random(seed)
    actions = []
    for _ in range(rng.randrange(1, 9)):
        action = rng.choice(["negotiate", "negotiate", "record", "record", "half",
                             "telnet", "noise", "read", "pause", "burst"])
        if action == "burst" and rng.random() < 0.7:
            action = "noise"
        actions.append(action)
        if action == "negotiate":
            for step in NEGOTIATION[:rng.randrange(1, len(NEGOTIATION) + 1)]:
                send_split(conn, rng, step)
                if rng.random() < 0.5:
                    read_some(conn, 0.02)
        elif action == "record":
            send_split(conn, rng, framed(record_body(rng)))
        elif action == "half":
            whole = framed(record_body(rng))
            conn.sendall(whole[:rng.randrange(1, len(whole))])
        elif action == "telnet":
            conn.sendall(rng.choice(TELNET_PIECES))
        elif action == "noise":
            send_split(conn, rng, noise(rng, rng.randrange(1, 3000)))
        elif action == "burst":
            conn.sendall(noise(rng, 300000))
        elif action == "read":
            read_some(conn, 0.05)
        elif action == "pause":
            time.sleep(rng.random() * 0.05)
    ending = rng.choice(["close", "reset", "reset", "halfclose", "reset-on-answer", "stall"])
    return actions, ending, rng


def end(conn, ending):
    if ending == "close":
        conn.close()
    elif ending == "reset":
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
    elif ending == "reset-on-answer":
        read_some(conn, 2.0)
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
    elif ending == "halfclose":
        conn.shutdown(socket.SHUT_WR)
        while read_some(conn, 30.0):
            pass
        conn.close()
    else:  # stall: silent until the client goes
        while read_some(conn, 60.0):
            pass
        conn.close()


def serve(conn, seed):
    actions, ending = [], "?"
    try:
        actions, ending, _ = play(conn, seed)
        end(conn, ending)
    except OSError as error:  # the client went first
        ending += " (client gone: %s)" % error.strerror
        conn.close()
    print("seed %d: %s -> %s" % (seed, " ".join(actions), ending), flush=True)


def main():
    base = int(sys.argv[1])
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("listening on %d" % listener.getsockname()[1], flush=True)
    number = 0
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, base + number), daemon=True).start()
        number += 1


if __name__ == "__main__":
    main()
