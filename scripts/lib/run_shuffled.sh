#!/usr/bin/env bash
# Runs every GoogleTest executable of a configured and built preset whole, in a
# random order and twice in one process (--gtest_shuffle --gtest_repeat=2), so a
# test that leans on what an earlier test left behind, or that leaves state a
# second run trips over, fails here. The executables, their working folders and
# environments are the ones CTest runs them with.
#
# usage: scripts/lib/run_shuffled.sh [BUILD_DIR]   (default: build/default)
# The build must exist: run it after ./scripts/test, which also installs ctest and
# python3 (read here from `ctest --show-only=json-v1`).
# JOBS=N runs N executables at a time (default: every core).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/jobs.sh
build_dir="${1:-build/default}"
jobs=$(pa_jobs "$(nproc)")
logs=$(mktemp -d)

# One line per executable: the program, its working folder and its environment
# (NAME=VALUE words), separated by tabs.
programs=$(cd "$build_dir" && ctest --show-only=json-v1 | python3 -c '
import json, sys
seen = set()
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if not any(argument.startswith("--gtest_filter=") for argument in command) or command[0] in seen:
        continue
    seen.add(command[0])
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    environment = properties.get("ENVIRONMENT", [])
    if isinstance(environment, str):
        environment = [environment]
    print("\t".join([command[0], properties.get("WORKING_DIRECTORY", "."), " ".join(environment)]))
')
if [ -z "$programs" ]; then
  echo "no GoogleTest executables in $build_dir" >&2
  exit 2
fi

# A failure prints the order's seed (rerun with --gtest_random_seed=SEED) and the
# failed tests with their messages; the whole output stays in the log folder.
run_one() {
  local program="$1" folder="$2" environment="$3" log
  log="$logs/$(basename "$program").log"
  # shellcheck disable=SC2086  # the environment is a list of NAME=VALUE words
  if (cd "$folder" && env $environment "$program" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1) >"$log" 2>&1; then
    echo "passed $(basename "$program")"
    return 0
  fi
  echo "FAILED $(basename "$program"), output in $log"
  grep -E -A 8 "seed of|^\[  FAILED  \]|: Failure$" "$log" | head -n 80 || true
  return 1
}
export -f run_one
export logs

status=0
printf '%s\n' "$programs" | xargs -P "$jobs" -d '\n' -n 1 bash -c \
  'IFS=$'"'"'\t'"'"' read -r program folder environment <<<"$1"; run_one "$program" "$folder" "$environment"' _ \
  || status=1
if [ "$status" -eq 0 ]; then
  rm -rf "$logs"
fi
exit "$status"
