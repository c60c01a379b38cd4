#!/usr/bin/env bash
# Checks that the product library binds its own calls of the functions it
# exports: no dynamic relocation names a function the library defines, so no
# library loaded before it (nor the C library, for mbtowc and wctomb) can take
# over those calls at load time.
set -euo pipefail
lib="$1"
defined=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWi]$/ { print $3 }' | sed 's/@.*//' | LC_ALL=C sort -u)
relocated=$(readelf -rW "$lib" | awk 'NF >= 5 && $1 ~ /^[0-9a-f]+$/ { print $5 }' | sed 's/@.*//' | LC_ALL=C sort -u)
bound_late=$(LC_ALL=C comm -12 <(printf '%s\n' "$defined") <(printf '%s\n' "$relocated"))
if [ -n "$bound_late" ]; then
  echo "calls of the library's own functions go through a dynamic relocation:"
  printf '  %s\n' "$bound_late"
  exit 1
fi
echo "self-binding OK ($(printf '%s\n' "$defined" | wc -l) exported functions, none relocated)"
