# Debian packages the build needs, and the one place that installs them.
# Sourced by the scripts; `pa_ensure_packages GROUP...` installs what is missing
# (with apt-get when run as root) or prints the exact command and exits.

# python3: the build checks' scripts. locales: the locale sources localedef builds the tests' decimal-comma locale from.
PA_PACKAGES_build="cmake ninja-build python3 g++ clang libgtest-dev libgmock-dev libbenchmark-dev android-liblog-dev android-libcutils-dev locales"
PA_PACKAGES_sanitizers="libclang-rt-14-dev"
PA_PACKAGES_bench="valgrind"
PA_PACKAGES_fuzz="clang libclang-rt-14-dev"
PA_PACKAGES_m32="g++-multilib"
# The libc++ build (Android's C++ runtime): libc++ and libc++abi for clang, and the
# GoogleTest sources, built against libc++ since the packaged libraries use libstdc++.
PA_PACKAGES_libcxx="clang libc++-dev libc++abi-dev googletest"
PA_PACKAGES_abi="abigail-tools"
# The style check (./scripts/format) and the clang build's clang-tidy test
# (run-clang-tidy comes with clang-tidy).
PA_PACKAGES_format="clang-format git"
PA_PACKAGES_tidy="clang-tidy"
# The Android.bp check: bpfmt, and the script that compares the file with the CMake build.
PA_PACKAGES_android="blueprint-tools python3"
# The capture simulator: scenario JSON, EXIF and JPEG writing, exiftool to
# validate what it writes, and the time-zone database a scenario's zone names.
PA_PACKAGES_sim="nlohmann-json3-dev libexif-dev libjpeg62-turbo-dev libimage-exiftool-perl tzdata"
# A real browser for the test that loads the simulator's index pages headless.
PA_PACKAGES_browser="chromium"
# The aarch64 cross build: clang and lld of the build machine, the target's
# libraries as :arm64 packages (the foreign architecture is added when one is
# missing), and qemu-user to run what it builds. Its libc++ is downloaded by the
# toolchain file (cmake/Aarch64LinuxClang.cmake), its GoogleTest built from the
# googletest sources. Debian's gcc cross compiler is left out on purpose: it and
# g++-multilib (the 32-bit build's) remove each other.
PA_PACKAGES_arm64="clang lld qemu-user libc6-dev:arm64 libgcc-12-dev:arm64 googletest
  android-liblog-dev:arm64 android-libcutils-dev:arm64 libexif-dev:arm64 libjpeg62-turbo-dev:arm64"

# The foreign architectures (arm64 of pkg:arm64) that dpkg does not know yet.
pa_missing_architectures() {
  local pkg arch known result=""
  known=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ') "
  for pkg in "$@"; do
    [[ $pkg == *:* ]] || continue
    arch="${pkg##*:}"
    [[ $known == *" $arch "* || "$result " == *" $arch "* ]] || result="$result $arch"
  done
  echo "$result"
}

pa_ensure_packages() {
  local wanted="" group var pkg missing="" arch archs
  for group in "$@"; do
    var="PA_PACKAGES_${group}"
    wanted="$wanted ${!var}"
  done
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $pkg"
    fi
  done
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086
  archs=$(pa_missing_architectures $missing)
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    for arch in $archs; do
      dpkg --add-architecture "$arch"
    done
    # Wait for another apt run (a parallel build's set-up) instead of failing on its lock.
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    # --no-remove: an install that would take another mode's package away (the gcc
    # cross compiler and g++-multilib exclude each other) stops instead.
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends --no-remove $missing
  else
    echo "Missing Debian packages:$missing" >&2
    echo "Install them with:" >&2
    for arch in $archs; do
      echo "  sudo dpkg --add-architecture $arch" >&2
    done
    [ -z "$archs" ] || echo "  sudo apt-get update" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
}
