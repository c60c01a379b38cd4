# Instructions per call under callgrind for every case of a callgrind driver
# whose name matches a filter, the baseline against this library's routine,
# printed as a ratio table beside each case's target in bench/targets.tsv.
# Sourced by ./scripts/bench; takes the driver's path, the routine's name as the
# driver knows it, the number of calls to count, an extended regular expression
# (empty: every case) and the baseline's name (platform when not given).
# Progress goes to standard error.
pa_callgrind_ratios() {
  local driver="$1" secure="$2" calls="$3" filter="$4" baseline="${5:-platform}" program group impl collected target
  program=$(basename "$driver")
  printf '%-24s %14s %14s %7s %7s\n' "benchmark" "$baseline Ir" "$secure Ir" "ratio" "target"
  for group in $("$driver" --list); do
    if [ -n "$filter" ] && ! [[ "$group" =~ $filter ]]; then
      continue
    fi
    echo "-- $program $group" >&2
    declare -A per_call=()
    for impl in "$baseline" "$secure"; do
      collected=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        --toggle-collect='*MeasuredCalls*' "$driver" "$group" "$impl" "$calls" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
      per_call[$impl]=$((collected / calls))
    done
    target=$(python3 scripts/lib/ratios.py --target "$program" "$group" bench/targets.tsv)
    awk -v g="$group" -v p="${per_call[$baseline]}" -v s="${per_call[$secure]}" -v t="$target" \
      'BEGIN { r = s / p; v = t == "-" ? "" : (r <= t + 0 ? "met" : "MISSED");
               printf "%-24s %14d %14d %7.3f %7s %s\n", g, p, s, r, t, v }'
    unset per_call
  done
}
