#!/usr/bin/env python3
"""Runs each test of a GoogleTest program in a process of its own, a few at a time, and fails when
any fails or outlives its time: run_tests_apart.py PROGRAM [--jobs N] [--timeout SECONDS].

For the programs built with the sanitizers: their allocator takes no lock around fork(), so a
child forked while another thread of a long-running test process allocates can wait forever on a
lock that thread held. A process per test leaves no thread of an earlier test behind; a test that
outlives its time is run once more on its own, and fails only when it does so again."""
import argparse
import os
import signal
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def list_tests(program):
    out = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True, text=True).stdout
    tests, suite = [], ""
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            tests.append(suite + line.split("#")[0].strip())
    return tests


def run(program, test, timeout):
    # A session of its own, so that a test that outlives its time goes with the children it forked.
    proc = subprocess.Popen([program, "--gtest_filter=" + test], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, start_new_session=True)
    try:
        output, _ = proc.communicate(timeout=timeout)
        return proc.returncode, output
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        output, _ = proc.communicate()
        return None, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=300)
    args = parser.parse_args()
    tests = list_tests(args.program)
    if not tests:
        print(f"{args.program} lists no tests")
        return 1
    failed, timed_out = [], []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda t: run(args.program, t, args.timeout), tests)
        for test, (code, output) in zip(tests, results):
            if code is None:
                timed_out.append(test)
            elif code != 0:
                failed.append(test)
                sys.stdout.write(output)
    for test in timed_out:
        print(f"{test} outlived {args.timeout:.0f} s: run once more")
        code, output = run(args.program, test, args.timeout)
        if code != 0:
            failed.append(test)
            sys.stdout.write(output if code is not None else output + f"\n{test}: timed out again\n")
    print(f"{len(tests)} tests, each in a process of its own: {len(failed)} failed")
    for test in failed:
        print("FAILED " + test)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
