# Instructions per call under callgrind for every case of a callgrind driver,
# the baseline against this library's routine, printed as a ratio table.
# Sourced by ./scripts/bench; takes the driver's path, the routine's name as the
# driver knows it (snprintf_s when not given) and the baseline's (platform when
# not given).
pa_callgrind_ratios() {
  local driver="$1" secure="${2:-snprintf_s}" baseline="${3:-platform}" calls=20000 group impl collected
  printf '%-24s %14s %14s %7s\n' "benchmark" "$baseline Ir" "$secure Ir" "ratio"
  for group in $("$driver" --list); do
    declare -A per_call=()
    for impl in "$baseline" "$secure"; do
      collected=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        --toggle-collect='*MeasuredCalls*' "$driver" "$group" "$impl" "$calls" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
      per_call[$impl]=$((collected / calls))
    done
    awk -v g="$group" -v p="${per_call[$baseline]}" -v s="${per_call[$secure]}" \
      'BEGIN { printf "%-24s %14d %14d %7.3f\n", g, p, s, s / p }'
    unset per_call
  done
}
