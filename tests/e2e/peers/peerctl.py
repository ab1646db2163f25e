#!/usr/bin/env python3
"""Process and port helpers shared by the peer libraries (hercules.sh, dante.sh,
text_proxy.sh, ssl_server.sh) and the e2e scripts.

  peerctl.py hold-port FILE
      binds a TCP socket to a port of 127.0.0.1 that the kernel picks, without
      listening, writes its number to FILE and keeps it until SIGTERM. While held
      the port is given to no one else; a connection to it is refused, and a
      server that sets SO_REUSEADDR (danted) can still listen on it.
  peerctl.py wait-listen PORT PID SECONDS
      waits until process PID listens on 127.0.0.1:PORT (read from /proc, without
      connecting, so that no peer sees a stray connection) and prints PORT; exit 1
      when PID ends or the time runs out. PORT may be @FILE: the port is the number
      that process PID writes to FILE; or 0: whatever port PID listens on (a server
      that was told to bind port 0 and does not say which it got).
  peerctl.py wait-file FILE PID SECONDS
      waits until FILE holds a number (written by process PID) and prints it;
      exit 1 when PID ends first or the time runs out.
  peerctl.py wait-line FILE TEXT SECONDS [PID]
      waits until a line of FILE contains TEXT; exit 1 when the time runs out, or
      when process PID has ended and FILE still has no such line.
  peerctl.py wait-exit PID SECONDS
      waits until process PID has ended (a zombie counts as ended, so that its
      parent can still collect its status); exit 1 when the time runs out.
  peerctl.py stop-group PGID SECONDS
      sends SIGTERM to process PGID, SIGKILL to its group after SECONDS;
      exit 0 once no live process remains in the group.
  peerctl.py group-alive PGID...
      prints each PGID whose group holds a live (not zombie) process; exit 0 when
      there is one, 1 otherwise.
  peerctl.py wait-groups-gone SECONDS PGID...
      waits until no group PGID holds a live process (once gone, a group stays
      gone); when the time runs out, prints the PGIDs still alive and exits 1.
  peerctl.py exec COMMAND [ARGS...]
      runs COMMAND in a new session (its process group id is its pid, so the whole
      group can be stopped by that id) and asks the kernel to kill it when the shell
      that started it dies, so that nothing outlives a test even after kill -9.

The time limits only keep a broken peer from hanging a test: each wait ends as
soon as what it waits for has happened.
"""
import ctypes
import os
import signal
import socket
import sys
import time


def hold_port(port_file):
    held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    held.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    held.bind(("127.0.0.1", 0))
    write_number(port_file, held.getsockname()[1])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        signal.pause()


def write_number(path, number):
    """Writes NUMBER to PATH whole: a reader never sees a part of it."""
    with open(path + ".tmp", "w") as out:
        out.write("%d\n" % number)
    os.replace(path + ".tmp", path)


def read_number(path):
    try:
        with open(path) as number_file:
            return int(number_file.read())
    except (OSError, ValueError):
        return None


def listening_sockets():
    """{inode: port} of the sockets listening on 127.0.0.1 or 0.0.0.0."""
    sockets = {}
    try:
        with open("/proc/net/tcp") as table:
            next(table)
            for line in table:
                fields = line.split()
                address, port = fields[1].split(":")
                if address in ("0100007F", "00000000") and fields[3] == "0A":
                    sockets[fields[9]] = int(port, 16)
    except OSError:
        pass
    return sockets


def owned_inodes(pid):
    inodes = set()
    fd_dir = "/proc/%d/fd" % pid
    try:
        for fd in os.listdir(fd_dir):
            try:
                target = os.readlink(os.path.join(fd_dir, fd))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        pass
    return inodes


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def group_alive(pgid):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[2] == str(pgid) and fields[0] != "Z":
            return True
    return False


def stop_group(pgid, seconds):
    """SIGTERM to the leader only (a daemon then stops and reaps its own children,
    which leaves no zombies behind), SIGKILL to the whole group when it is slow."""
    try:
        os.kill(pgid, signal.SIGTERM)
    except OSError:
        pass
    deadline = time.monotonic() + seconds
    while group_alive(pgid) and time.monotonic() < deadline:
        time.sleep(0.02)
    try:
        os.killpg(pgid, signal.SIGKILL)
    except OSError:
        pass
    deadline = time.monotonic() + 30
    while group_alive(pgid) and time.monotonic() < deadline:
        time.sleep(0.02)
    return 1 if group_alive(pgid) else 0


def wait_listen(port, pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not alive(pid):
            return 1
        number = read_number(port[1:]) if port.startswith("@") else int(port)
        if number is not None:
            ports = {listening_sockets().get(inode) for inode in owned_inodes(pid)}
            ports.discard(None)
            if number == 0 and len(ports) == 1:
                print(ports.pop())
                return 0
            if number and number in ports:
                print(number)
                return 0
        time.sleep(0.02)
    return 1


def wait_file(path, pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        number = read_number(path)
        if number:
            print(number)
            return 0
        if not alive(pid):
            return 1
        time.sleep(0.02)
    return 1


def wait_groups_gone(seconds, pgids):
    deadline = time.monotonic() + seconds
    while True:
        alive_groups = [pgid for pgid in pgids if group_alive(int(pgid))]
        if not alive_groups:
            return 0
        if time.monotonic() >= deadline:
            print(" ".join(alive_groups))
            return 1
        time.sleep(0.02)


def wait_exit(pid, seconds):
    deadline = time.monotonic() + seconds
    while alive(pid):
        if time.monotonic() >= deadline:
            return 1
        time.sleep(0.02)
    return 0


def file_has_line(path, text):
    try:
        with open(path, "rb") as lines:
            return any(text in line for line in lines)
    except OSError:
        return False


def wait_line(path, text, seconds, pid):
    text = text.encode()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if file_has_line(path, text):
            return 0
        if pid and not alive(pid):
            # What it wrote before it ended is in the file now.
            return 0 if file_has_line(path, text) else 1
        time.sleep(0.02)
    return 1


def run(argv):
    parent = os.getppid()
    os.setsid()
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
    if os.getppid() != parent:  # the starter died before the request took effect
        return 1
    os.execvp(argv[0], argv)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "hold-port":
        return hold_port(sys.argv[2])
    if len(sys.argv) == 5 and sys.argv[1] == "wait-listen":
        return wait_listen(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]))
    if len(sys.argv) == 5 and sys.argv[1] == "wait-file":
        return wait_file(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]))
    if len(sys.argv) in (5, 6) and sys.argv[1] == "wait-line":
        pid = int(sys.argv[5]) if len(sys.argv) == 6 and sys.argv[5] else 0
        return wait_line(sys.argv[2], sys.argv[3], float(sys.argv[4]), pid)
    if len(sys.argv) == 4 and sys.argv[1] == "wait-exit":
        return wait_exit(int(sys.argv[2]), float(sys.argv[3]))
    if len(sys.argv) == 4 and sys.argv[1] == "stop-group":
        return stop_group(int(sys.argv[2]), float(sys.argv[3]))
    if len(sys.argv) >= 3 and sys.argv[1] == "group-alive":
        alive_groups = [pgid for pgid in sys.argv[2:] if group_alive(int(pgid))]
        print(" ".join(alive_groups))
        return 0 if alive_groups else 1
    if len(sys.argv) >= 4 and sys.argv[1] == "wait-groups-gone":
        return wait_groups_gone(float(sys.argv[2]), sys.argv[3:])
    if len(sys.argv) >= 3 and sys.argv[1] == "exec":
        return run(sys.argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
