#!/usr/bin/env python3
"""Prints Google Benchmark results as ratios against the platform routine.

Benchmarks are named "GROUP:IMPL/ARGS" (for example "memcpy:memcpy_s/4096/aligned");
the implementation called "platform" (or "direct", for a direct call) is the
baseline of its group and arguments.
Each other implementation is printed with its time divided by the baseline's.
A benchmark run with repetitions is represented by the median of its runs
(the "/repeats:N" suffix of their names is dropped).
"""
import json
import re
import statistics
import sys


def main(path):
    with open(path) as handle:
        data = json.load(handle)
    times = {}
    order = []
    for bench in data.get("benchmarks", []):
        if bench.get("run_type") == "aggregate":
            continue
        name = re.sub(r"/repeats:\d+$", "", bench["name"])
        if ":" not in name:
            continue
        group, rest = name.split(":", 1)
        impl, _, args = rest.partition("/")
        key = (group, args)
        if key not in times:
            order.append(key)
        times.setdefault(key, {}).setdefault(impl, []).append(bench["real_time"])
    print(f"{'benchmark':48} {'impl':24} {'ns':>10} {'ratio':>7}")
    for key in order:
        group, args = key
        impls = {impl: statistics.median(runs) for impl, runs in times[key].items()}
        base = impls.get("platform", impls.get("direct"))
        for impl, value in impls.items():
            if impl in ("platform", "direct"):
                continue
            ratio = f"{value / base:7.3f}" if base else "      -"
            label = f"{group}/{args}" if args else group
            print(f"{label:48} {impl:24} {value:10.2f} {ratio}")


if __name__ == "__main__":
    main(sys.argv[1])
