#!/usr/bin/env python3
"""Start-up time of the real program: from starting the process to the first paint of the
editor window, with the sample score waiting in the host mailbox as the host plug-in leaves
it, and a window titled like a Sibelius score open.

Each run starts the program (with --report-first-paint, which prints the time of that paint
on the steady clock and ends the program) from a fresh portable tree of its own, as a host
start does. Needs an X display (xvfb-run -a) and xmessage (the stand-in Sibelius window).

    xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 6 scripts/measure-start-up.py \
        [--program build/release/Tessarel/bin/Tessarel] [--runs 15]
"""

import argparse
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
HOST_WINDOW_TITLE = "Sample Score - Sibelius"


def sample_score_text():
    header = (SOURCE / "tests/hostsim/SampleScore.h").read_text()
    block = re.search(r"sampleScoreText \{(.*?)\};", header, re.S).group(1)
    literals = re.findall(r'"((?:[^"\\]|\\.)*)"', block)
    return "".join(literal.replace('\\"', '"').replace("\\\\", "\\") for literal in literals)


def wait_for_window(title, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        if f'"{title}"' in tree:
            return True
        time.sleep(0.05)
    return False


def run_once(program, score):
    with tempfile.TemporaryDirectory(prefix="tsl-start-up-") as root:
        root = pathlib.Path(root)
        folder = root / "bin"
        (folder / "temp").mkdir(parents=True)
        (root / "home").mkdir()
        executable = folder / "Tessarel"
        try:
            os.link(program, executable)
        except OSError:
            shutil.copy2(program, executable)
        (folder / "temp/hostOutbox.txt").write_bytes(("H1:USER_TRIGGER|" + score + "\r\n").encode())

        environment = dict(os.environ, HOME=str(root / "home"))
        started = time.monotonic_ns() // 1000
        process = subprocess.Popen([str(executable), "--report-first-paint"], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=environment, text=True)
        try:
            output, _ = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            return None

        found = re.search(r"first paint at (\d+) us", output)
        return (int(found.group(1)) - started) / 1000.0 if found else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=str(SOURCE / "build/release/Tessarel/bin/Tessarel"))
    parser.add_argument("--runs", type=int, default=15)
    arguments = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display (run under xvfb-run -a)")

    host = subprocess.Popen(["xmessage", "-title", HOST_WINDOW_TITLE, "-geometry", "+0+0", "Sibelius"],
                            stderr=subprocess.DEVNULL)
    try:
        if not wait_for_window(HOST_WINDOW_TITLE):
            sys.exit("the stand-in Sibelius window did not show")

        score = sample_score_text()
        times = []
        for run in range(arguments.runs):
            milliseconds = run_once(arguments.program, score)
            if milliseconds is None:
                sys.exit(f"run {run + 1}: the editor window was not painted")
            times.append(milliseconds)
            print(f"run {run + 1}: {milliseconds:.1f} ms", flush=True)

        print(f"start to first paint: median {statistics.median(times):.1f} ms, "
              f"min {min(times):.1f} ms, max {max(times):.1f} ms ({len(times)} runs)")
    finally:
        host.terminate()
        host.wait()


if __name__ == "__main__":
    main()
