# Shared by scripts/run and scripts/test: install what the build needs, then configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VORNC_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev qt6-translations-l10n
  libftdi1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev
)

# Installs the packages that are missing, and only those.
install_packages() {
  local missing=()
  for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${VORNC_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$BUILD" -- -j"$(nproc)"
}

# Configures a build folder of its own and builds the given targets there (every target when none
# is given), with all cores (or VORNC_JOBS jobs):
#   build_folder <folder> [targets...] -- <cmake options...>
build_folder() {
  local folder="$1"; shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  cmake -S "$ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNC_BUILD_BENCH=OFF "$@" >/dev/null
  [ ${#targets[@]} -eq 0 ] && targets=(all)
  cmake --build "$folder" --target "${targets[@]}" -- -j"${VORNC_JOBS:-$(nproc)}"
}

# The sanitizers' options for the test programs of build-sanitize/: leak checking with the
# suppressions of scripts/lsan.supp, and every UndefinedBehaviorSanitizer report ends its test.
export_sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

# Runs one stage and prints its wall time, "stage <name>: <seconds> s"; a stage that fails ends the
# script with its status after "stage <name>: failed after <seconds> s". When VORNC_STAGE_LOG names
# a file (scripts/test sets it), each stage also adds "<name><TAB><seconds><TAB>ok|failed" to it.
#   stage <name> <command...>
stage() {
  local name="$1"; shift
  local start status seconds
  start=$(date +%s.%N)
  # Not "|| status=$?": errexit would then be off inside the command.
  set +e
  ( set -e; "$@" )
  status=$?
  set -e
  seconds=$(LC_ALL=C awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  local verdict=ok
  if [ "$status" -eq 0 ]; then
    echo "stage $name: $seconds s"
  else
    verdict=failed
    echo "stage $name: failed after $seconds s" >&2
  fi
  [ -n "${VORNC_STAGE_LOG:-}" ] && printf '%s\t%s\t%s\n' "$name" "$seconds" "$verdict" >>"$VORNC_STAGE_LOG"
  [ "$status" -eq 0 ] || exit "$status"
}

# The stage "install": install_packages, unless scripts/test has run it already.
install_stage() {
  [ -n "${VORNC_PACKAGES_READY:-}" ] || stage install install_packages
  export VORNC_PACKAGES_READY=1
}
