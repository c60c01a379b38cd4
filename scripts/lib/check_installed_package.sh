#!/usr/bin/env bash
# Installs the library into a scratch prefix, as an integrator would, and checks:
# the installed library carries no RUNPATH or RPATH of the build machine; a
# consumer project finds it with find_package(platform_adapter) and builds a
# module against the imported target; a product-only configure (tests, tools and
# benchmarks off) has neither the host stand-in nor the tools among its targets.
# The product-only configure's targets are read from CMake's file API, so the
# check holds with any generator.
#   check_installed_package.sh BUILD_DIR SOURCE_DIR CMAKE GENERATOR CXX_COMPILER [TOOLCHAIN_FILE [CMAKE_ARGS...]]
set -euo pipefail
build_dir="$1"
source_dir="$2"
cmake="$3"
generator="$4"
compiler="$5"
toolchain="${6:-}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
configure_args=(-G "$generator" -DCMAKE_CXX_COMPILER="$compiler")
if [ -n "$toolchain" ]; then
  configure_args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
fi
configure_args+=("${@:7}")
status=0

prefix="$scratch/prefix"
"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name 'libplatform_adapter.so.*.*' -type f)
paths=$([ -n "$library" ] && readelf -d "$library" | grep -E '\((RUNPATH|RPATH)\)' || true)
if [ -z "$library" ]; then
  echo "no library installed under $prefix"; status=1
elif [ -n "$paths" ]; then
  echo "the installed library carries a search path of the build machine:"; echo "$paths"; status=1
fi

if ! "$cmake" -S "$source_dir/tests/install_consumer" -B "$scratch/consumer" "${configure_args[@]}" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$scratch/consumer.log" 2>&1 ||
   ! "$cmake" --build "$scratch/consumer" >>"$scratch/consumer.log" 2>&1; then
  echo "a consumer project does not build against the installed package:"; tail -n 20 "$scratch/consumer.log"
  status=1
elif ! readelf -d "$scratch/consumer/libcamera_module.so" | grep -q 'NEEDED.*libplatform_adapter\.so'; then
  echo "the consumer's module does not link the installed library"; status=1
fi

mkdir -p "$scratch/product/.cmake/api/v1/query"
touch "$scratch/product/.cmake/api/v1/query/codemodel-v2"
if ! "$cmake" -S "$source_dir" -B "$scratch/product" "${configure_args[@]}" -DPA_BUILD_TESTS=OFF \
    -DPA_BUILD_TOOLS=OFF -DPA_BUILD_BENCH=OFF >"$scratch/product.log" 2>&1; then
  echo "the product-only configure fails:"; tail -n 20 "$scratch/product.log"; status=1
else
  # One target name a line, from the code model's reply.
  targets=$(python3 - "$scratch/product/.cmake/api/v1/reply" <<'PY'
import glob, json, os, sys
reply = sys.argv[1]
for model in glob.glob(os.path.join(reply, "codemodel-v2-*.json")):
    with open(model) as f:
        for configuration in json.load(f)["configurations"]:
            for target in configuration["targets"]:
                print(target["name"])
PY
)
  grep -qxF platform_adapter <<<"$targets" || { echo "the product-only configure lacks the library"; status=1; }
  extra=$(grep -xE 'host_standin|example_host|pa_sim|pa_sim_core|test_support' <<<"$targets" || true)
  if [ -n "$extra" ]; then
    echo "the product-only configure builds more than the product:"; echo "$extra"; status=1
  fi
fi

[ $status -eq 0 ] && echo "installed package OK (no search path; a consumer builds against it; product-only configure)"
exit $status
