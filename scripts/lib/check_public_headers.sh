#!/usr/bin/env bash
# Installs the library into a scratch prefix and compiles every installed header
# on its own, as a host would include it: a public header that needs a private
# (detail/) header, or another header it does not include, fails here.
# Arguments: the build folder, the compiler (c++), then any flags that select the
# build's target (a cross build's --target=...).
set -euo pipefail
build_dir="$1"
compiler="${2:-c++}"
target_flags=("${@:3}")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
status=0
count=0
while IFS= read -r header; do
  relative="${header#"$prefix"/include/}"
  if ! printf '#include "%s"\n' "$relative" |
      "$compiler" "${target_flags[@]}" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" -x c++ - 2>"$prefix/error.txt"; then
    echo "public header does not compile on its own: $relative"
    head -n 5 "$prefix/error.txt"
    status=1
  fi
  count=$((count + 1))
done < <(find "$prefix/include" -name '*.h' | sort)
[ $status -eq 0 ] && echo "public headers OK ($count compiled on their own)"
exit $status
