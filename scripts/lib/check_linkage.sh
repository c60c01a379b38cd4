#!/usr/bin/env bash
# Checks how the product library is linked: it needs the build's C++ runtime
# (libc++.so.1 or libstdc++.so.6) and not the other one, and it is linked as
# Android links libraries, all symbols bound at load (BIND_NOW) and the relocated
# data read-only afterwards (a GNU_RELRO segment).
#   check_linkage.sh LIBRARY libc++|libstdc++
set -euo pipefail
lib="$1"
runtime="$2"
case "$runtime" in
  libc++) wanted=libc++.so.1 other=libstdc++.so.6 ;;
  libstdc++) wanted=libstdc++.so.6 other=libc++.so.1 ;;
  *) echo "unknown C++ runtime '$runtime'"; exit 2 ;;
esac
dynamic=$(readelf -dW "$lib")
segments=$(readelf -lW "$lib")
status=0
grep -qF "Shared library: [$wanted]" <<<"$dynamic" || { echo "the library does not need $wanted"; status=1; }
if grep -qF "Shared library: [$other]" <<<"$dynamic"; then
  echo "the library needs $other, the other C++ runtime"; status=1
fi
grep -qE '\((FLAGS|FLAGS_1)\).*\bNOW\b' <<<"$dynamic" || { echo "the library is not linked -z now (no BIND_NOW)"; status=1; }
grep -qE '^\s*GNU_RELRO\b' <<<"$segments" || { echo "the library is not linked -z relro (no GNU_RELRO segment)"; status=1; }
[ $status -eq 0 ] && echo "linkage OK ($wanted, BIND_NOW, GNU_RELRO)"
exit $status
