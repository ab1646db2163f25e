#!/usr/bin/env python3
"""A TN3270 host that is slow to show its first screen.

  late_screen_host.py

Listens on a port of 127.0.0.1 that the kernel picks and prints "listening on
PORT". Serves one connection after another; connection N (from 1) negotiates
TERMINAL-TYPE, BINARY and END-OF-RECORD, and once the client has agreed to all
of them pauses 1.5 s before it sends its first screen (Erase/Write, keyboard
restored, "FIRST SCREEN N" at row 1 column 1). After another 1.0 s it sends a
second record (Write, keyboard left as it is, "SECOND RECORD N" at row 3
column 2) and then reads until the client goes. Each step prints a line when
it is done: "negotiated N", "sent first screen N", "sent second record N",
"closed N".
"""
import socket
import sys
import time

IAC, SB, SE, WILL, DO, EOR = 255, 250, 240, 251, 253, 239
TTYPE, OPT_EOR, BINARY = 24, 25, 0

FIRST_SCREEN_DELAY = 1.5
SECOND_RECORD_DELAY = 1.0


def say(text):
    print(text, flush=True)


def read_until_all(conn, sequences):
    """Reads until every one of SEQUENCES has arrived, in any order."""
    data = b""
    while not all(sequence in data for sequence in sequences):
        chunk = conn.recv(4096)
        if not chunk:
            raise EOFError
        data += chunk


def record(data):
    return data.replace(bytes([IAC]), bytes([IAC, IAC])) + bytes([IAC, EOR])


def serve(conn, number):
    conn.sendall(bytes([IAC, DO, TTYPE]))
    read_until_all(conn, [bytes([IAC, WILL, TTYPE])])
    conn.sendall(bytes([IAC, SB, TTYPE, 1, IAC, SE]))
    read_until_all(conn, [bytes([IAC, SE])])
    conn.sendall(bytes([IAC, DO, OPT_EOR, IAC, WILL, OPT_EOR, IAC, DO, BINARY, IAC, WILL, BINARY]))
    read_until_all(conn, [bytes([IAC, WILL, OPT_EOR]), bytes([IAC, DO, OPT_EOR]),
                          bytes([IAC, WILL, BINARY]), bytes([IAC, DO, BINARY])])
    say("negotiated %d" % number)

    time.sleep(FIRST_SCREEN_DELAY)
    # Erase/Write, WCC: keyboard restore and reset MDT.
    conn.sendall(record(b"\xf5\xc3" + ("FIRST SCREEN %d" % number).encode("cp037")))
    say("sent first screen %d" % number)

    time.sleep(SECOND_RECORD_DELAY)
    # Write, WCC without keyboard restore; Set Buffer Address row 3 column 2.
    conn.sendall(record(b"\xf1\x40\x11\xc2\x61" + ("SECOND RECORD %d" % number).encode("cp037")))
    say("sent second record %d" % number)

    while conn.recv(4096):
        pass


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    say("listening on %d" % listener.getsockname()[1])
    number = 0
    while True:
        conn, _ = listener.accept()
        number += 1
        try:
            serve(conn, number)
        except (OSError, EOFError):
            pass
        conn.close()
        say("closed %d" % number)


if __name__ == "__main__":
    sys.exit(main())
