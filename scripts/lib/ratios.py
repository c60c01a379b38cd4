#!/usr/bin/env python3
"""Prints Google Benchmark results as ratios against the platform routine.

Usage: ratios.py RESULTS.json PROGRAM TARGETS.tsv

Benchmarks are named "GROUP:IMPL/ARGS" (for example "memcpy:memcpy_s/4096/aligned");
the implementation called "platform" (or "direct", for a direct call) is the
baseline of its group and arguments.
Each other implementation is printed with its time divided by the baseline's,
beside the target that TARGETS.tsv gives PROGRAM's case "GROUP:IMPL/ARGS".
A benchmark run with repetitions is represented by the median of its runs
(the "/repeats:N" suffix of their names is dropped).

Usage: ratios.py --target PROGRAM CASE TARGETS.tsv prints only the case's
target ("-" when it has none), for the callgrind tables.

Usage: ratios.py --select FILTER reads benchmark names, one a line, and prints
a --benchmark_filter expression for those whose "GROUP/ARGS" or whole name
matches the regular expression FILTER, together with their baselines (nothing
when none matches).
"""
import fnmatch
import json
import re
import statistics
import sys


def load_targets(path):
    """The (program, case pattern, target) rows of the targets table."""
    rows = []
    with open(path) as handle:
        for line in handle:
            if line.startswith("#") or not line.strip():
                continue
            program, case, target = line.rstrip("\n").split("\t")
            if program == "program":
                continue
            rows.append((program, case, target))
    return rows


def target_of(rows, program, case):
    for row_program, pattern, target in rows:
        if row_program == program and fnmatch.fnmatchcase(case, pattern):
            return target
    return "-"


def verdict(ratio, target):
    if ratio is None or target == "-":
        return ""
    return "met" if ratio <= float(target) else "MISSED"


def print_times(path, program, rows):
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
    print(f"{'benchmark':48} {'impl':24} {'ns':>10} {'ratio':>7} {'target':>7}")
    for key in order:
        group, args = key
        impls = {impl: statistics.median(runs) for impl, runs in times[key].items()}
        base = impls.get("platform", impls.get("direct"))
        for impl, value in impls.items():
            if impl in ("platform", "direct"):
                continue
            ratio = value / base if base else None
            shown = f"{ratio:7.3f}" if ratio is not None else "      -"
            label = f"{group}/{args}" if args else group
            case = f"{group}:{impl}/{args}" if args else f"{group}:{impl}"
            target = target_of(rows, program, case)
            print(f"{label:48} {impl:24} {value:10.2f} {shown} {target:>7} {verdict(ratio, target)}")


def select(filter_text, names):
    chosen = set()
    cases = []
    for name in names:
        name = re.sub(r"/repeats:\d+$", "", name.strip())
        if ":" not in name:
            continue
        group, rest = name.split(":", 1)
        _, _, args = rest.partition("/")
        label = f"{group}/{args}" if args else group
        cases.append((name, (group, args)))
        if re.search(filter_text, label) or re.search(filter_text, name):
            chosen.add((group, args))
    names = [name for name, key in cases if key in chosen]
    if names:
        print("^(" + "|".join(re.escape(name) for name in names) + ")(/repeats:[0-9]+)?$")


def main(argv):
    if len(argv) == 3 and argv[1] == "--select":
        select(argv[2], sys.stdin)
    elif len(argv) == 5 and argv[1] == "--target":
        print(target_of(load_targets(argv[4]), argv[2], argv[3]))
    elif len(argv) == 4:
        print_times(argv[1], argv[2], load_targets(argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
