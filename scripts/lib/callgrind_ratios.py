#!/usr/bin/env python3
"""Prints instructions per call under callgrind as ratios against the platform.

Usage: callgrind_ratios.py BENCH_BINARY FUNCTION[,FUNCTION...]

Each benchmark ("GROUP:IMPL/ARGS", baseline IMPL "platform") runs alone under
callgrind for a fixed number of iterations (PA_BENCH_ITERATIONS), with
collection switched on only inside the named functions (the routines measured,
for example "sscanf_s,__isoc99_sscanf"). The count divided by the iterations is
the instructions per call.
"""
import os
import re
import subprocess
import sys

ITERATIONS = 2000


def list_benchmarks(binary):
    out = subprocess.run([binary, "--benchmark_list_tests"], check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if ":" in line]


def instructions_per_call(binary, name, functions):
    env = dict(os.environ, PA_BENCH_ITERATIONS=str(ITERATIONS))
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
    command += [f"--toggle-collect={function}" for function in functions]
    command += [binary, f"--benchmark_filter=^{re.escape(name)}(/iterations:[0-9]+)?$"]
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    match = re.search(r"Collected : (\d+)", result.stderr)
    if result.returncode != 0 or not match:
        sys.exit(f"callgrind run of {name} failed:\n{result.stderr}")
    return int(match.group(1)) / ITERATIONS


def main(binary, functions):
    counts = {}
    order = []
    for name in list_benchmarks(binary):
        group, rest = name.split(":", 1)
        impl, _, args = rest.partition("/")
        key = (group, args)
        if key not in counts:
            order.append(key)
        counts.setdefault(key, {})[impl] = instructions_per_call(binary, name, functions)
    print(f"{'benchmark (instructions per call)':48} {'impl':24} {'instr':>10} {'ratio':>7}")
    for key in order:
        group, args = key
        impls = counts[key]
        base = impls.get("platform")
        for impl, value in impls.items():
            if impl == "platform":
                continue
            ratio = f"{value / base:7.3f}" if base else "      -"
            label = f"{group}/{args}" if args else group
            print(f"{label:48} {impl:24} {value:10.1f} {ratio}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2].split(","))
