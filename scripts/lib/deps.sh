# Debian packages the build needs, and the one place that installs them.
# Sourced by the scripts; `pa_ensure_packages GROUP...` installs what is missing
# (with apt-get when run as root) or prints the exact command and exits.

PA_PACKAGES_build="cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev android-liblog-dev android-libcutils-dev locales"
PA_PACKAGES_sanitizers="libclang-rt-14-dev"
PA_PACKAGES_bench="valgrind"
PA_PACKAGES_fuzz="clang libclang-rt-14-dev"
PA_PACKAGES_m32="g++-multilib"
PA_PACKAGES_abi="abigail-tools"
# The capture simulator: scenario JSON, EXIF and JPEG writing, and exiftool to
# validate what it writes.
PA_PACKAGES_sim="nlohmann-json3-dev libexif-dev libjpeg62-turbo-dev libimage-exiftool-perl"

pa_ensure_packages() {
  local wanted="" group var pkg missing=""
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
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # Wait for another apt run (a parallel build's set-up) instead of failing on its lock.
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
  else
    echo "Missing Debian packages:$missing" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
}
