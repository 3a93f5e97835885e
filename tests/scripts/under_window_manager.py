#!/usr/bin/env python3
"""Runs a command on a fresh Xvfb screen with the openbox window manager framing its windows.

    under_window_manager.py WIDTHxHEIGHT -- command [args...]

The window tests otherwise run with no window manager, where a window's frame is its client area
and nothing resizes or moves it but the program. A real one adds title bars and borders, places
new windows itself and answers size requests in its own time. A missing Xvfb or openbox fails
the run (they are among the packages test.sh installs): a skipped run would look like a pass.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def fail(message):
    print("under_window_manager: " + message, file=sys.stderr)
    sys.exit(2)


def start_server(size):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(write_end)
    # Xvfb writes the display number it took once it accepts clients.
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        fail("Xvfb did not start: " + server.communicate()[1].decode(errors="replace")[-2000:])
    return server, ":" + number


def start_window_manager(env, folder):
    ready = os.path.join(folder, "openbox-ready")
    # openbox runs its start command once it manages the screen.
    wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + ready], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while not os.path.exists(ready):
        if wm.poll() is not None:
            fail("openbox ended at start: " + wm.communicate()[1].decode(errors="replace")[-2000:])
        if time.monotonic() > deadline:
            wm.kill()
            fail("openbox did not take the screen within 30 s")
        time.sleep(0.05)
    return wm


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main(argv):
    if len(argv) < 4 or argv[2] != "--" or "x" not in argv[1]:
        fail("usage: under_window_manager.py WIDTHxHEIGHT -- command [args...]")
    for tool in ("Xvfb", "openbox"):
        if not shutil.which(tool):
            fail(tool + " is not installed (Debian packages xvfb and openbox; test.sh installs them)")
    server, display = start_server(argv[1])
    wm = None
    try:
        with tempfile.TemporaryDirectory(prefix="wm-") as folder:
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            env.pop("WAYLAND_DISPLAY", None)
            # The window manager's stock settings, whatever the user running the tests keeps.
            wm = start_window_manager(dict(env, XDG_CONFIG_HOME=folder), folder)
            return subprocess.call(argv[3:], env=env)
    finally:
        if wm:
            stop(wm)
        stop(server)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
