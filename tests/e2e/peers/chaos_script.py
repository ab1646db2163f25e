#!/usr/bin/env python3
"""Drives kestrel-script against chaos_host.py.

  chaos_script.py KESTREL_SCRIPT [--batches B] [--sessions S] [--parallel P] [--base N]
                  [--host-port PORT] [--connect-port PORT] [--setting "KEY VALUE"]...

Runs B kestrel-script processes, P at a time, each against a chaos host of its
own, or against the one running on --host-port. The terminal connects to the
host's port, or to --connect-port (a proxy or an SSL server in front of the
host); each --setting is set first. Each process connects S times; after each connect it runs a random mix of
waits, typing, attention keys and screen reads, and then disconnects. Some
processes have autoreconnect on, one has exit on. A process must answer every
command it got to (one "ok" or "error:" line each), end with status 0 or 1,
and end within its time limit. Prints one line per process and a summary; the
exit status is 1 when any process crashed, hung or lost an answer.
"""
import argparse
import collections
import concurrent.futures
import ctypes
import os
import signal
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROCESS_LIMIT = 120  # seconds; only keeps a hang from stopping the test

ACTIONS = ["wait 0.3", "wait-for XYZZY 0.2", "type AB1", "key ENTER", "key CLEAR",
           "key PA1", "key ATTN", "key SYSREQ", "key TAB", "key ERASEEOF", "screen",
           "status", "sleep 20", "feed FFFB18", "key RESET"]


def die_with_parent():
    """Asks the kernel to kill the host when this driver dies, however it dies."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def commands_for(rng, port, sessions, settings):
    lines = list(settings)
    for _ in range(sessions):
        lines.append("connect 127.0.0.1:%d" % port)
        # Mostly let the host play its part before the client acts.
        if rng.random() < 0.7:
            lines.append("wait-disconnect 0.2")
        lines += [rng.choice(ACTIONS) for _ in range(rng.randrange(1, 7))]
        lines.append("disconnect")
    return lines


def run_batch(script, batch, base, sessions, work, options):
    rng = random.Random(base)
    settings = ["set alive 1"] + ["set " + setting for setting in options.setting]
    if batch % 3 == 1:
        settings.append("set autoreconnect 1")
    exit_batch = batch % 7 == 6
    if exit_batch:
        settings.append("set exit 1")
    host = None
    if options.host_port:
        port = options.host_port
    else:
        host = subprocess.Popen([sys.executable, os.path.join(HERE, "chaos_host.py"), str(base)],
                                stdout=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
        port = int(host.stdout.readline().split()[-1])
    try:
        lines = commands_for(rng, options.connect_port or port, sessions, settings)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config%d" % batch))
        try:
            done = subprocess.run([script], input="\n".join(lines) + "\n", env=env,
                                  capture_output=True, text=True, errors="replace",
                                  timeout=PROCESS_LIMIT)
        except subprocess.TimeoutExpired as expired:
            return batch, "hang", (expired.stdout or b"")[-2000:], ""
        answers = [l for l in done.stdout.splitlines() if l == "ok" or l.startswith("error: ")]
        if done.returncode not in (0, 1):
            verdict = "crash (status %d)" % done.returncode
        elif len(answers) != len(lines) and not exit_batch:
            verdict = "%d answers to %d commands" % (len(answers), len(lines))
        elif exit_batch and len(answers) > len(lines):
            verdict = "%d answers to %d commands" % (len(answers), len(lines))
        else:
            verdict = "ok"
        return batch, verdict, done.stdout[-3000:], done.stderr[-2000:]
    finally:
        seeds = ""
        if host:
            host.kill()
            seeds = host.stdout.read()
            host.wait()
        with open(os.path.join(work, "host%d.log" % batch), "w") as log:
            log.write(seeds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("script")
    parser.add_argument("--batches", type=int, default=8)
    parser.add_argument("--sessions", type=int, default=40)
    parser.add_argument("--parallel", type=int, default=2)
    parser.add_argument("--base", type=int, default=0)
    parser.add_argument("--host-port", type=int)
    parser.add_argument("--connect-port", type=int)
    parser.add_argument("--setting", action="append", default=[])
    options = parser.parse_args()
    failures = 0
    endings = collections.Counter()
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(options.parallel) as pool:
        jobs = [pool.submit(run_batch, options.script, batch,
                            options.base + batch * 1000, options.sessions, work, options)
                for batch in range(options.batches)]
        for job in jobs:
            batch, verdict, out, err = job.result()
            print("process %d (seeds from %d): %s" % (batch, options.base + batch * 1000,
                                                      verdict), flush=True)
            with open(os.path.join(work, "host%d.log" % batch)) as log:
                endings.update(line.split("-> ")[-1].strip() for line in log if "-> " in line)
            if verdict != "ok":
                failures += 1
                print("--- its last output:\n" + out + "\n--- stderr:\n" + err)
                with open(os.path.join(work, "host%d.log" % batch)) as log:
                    print("--- host's seeds:\n" + "".join(log.readlines()[-5:]))
    if endings:
        print("host endings: " + ", ".join("%s %d" % item for item in sorted(endings.items())))
    print("%d processes, %d sessions each: %d failed" % (options.batches, options.sessions,
                                                         failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
