#!/usr/bin/env bash
# Builds and runs every test: the optimised build; the Debian package's checks
# (tools/check_package.sh); the sanitizer build (address, undefined behaviour
# and leaks; headless and window tests alike); the build without the window
# (no SDL2), checked; the web page (emscripten): the logic's unit tests
# under node and the page's tests in chromium, against the optimised build's
# program; then a short run of every fuzz target (tools/fuzz.sh, a minute or
# two). VORLIX_SKIP_PACKAGE=1, VORLIX_SKIP_SANITIZE=1,
# VORLIX_SKIP_HEADLESS=1, VORLIX_SKIP_WEB=1 or VORLIX_SKIP_FUZZ=1 leaves that
# stage out.
set -euo pipefail
cd "$(dirname "$0")/.."
# Window tests mostly wait on their X servers, so more than one runs per core.
jobs=$(($(nproc) * 2))

stage_start=$SECONDS
stage_done() { echo "test: $1 took $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }

tools/build.sh
ctest --preset release --parallel "$jobs"
stage_done "optimised build and tests"

if [ "${VORLIX_SKIP_PACKAGE:-0}" != 1 ]; then
  # Installs the package system-wide, then removes it: root or sudo.
  tools/check_package.sh
  stage_done "the Debian package: validated, installed, run and removed"
fi

if [ "${VORLIX_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize
  # Leak suppressions (system libraries only): tests/program/lsan.supp,
  # read by the sanitizer build of the program itself.
  ctest --preset sanitize --parallel "$jobs"
  stage_done "sanitizer build and tests"
fi

if [ "${VORLIX_SKIP_HEADLESS:-0}" != 1 ]; then
  # The program without the window, as a machine without SDL2 builds it. Its
  # logic and tests are the optimised build's; what differs is checked here:
  # it builds, links no SDL, runs headless to the golden screen, and says that
  # it has no window. (`ctest --preset headless` runs its whole suite.)
  cmake --preset headless >/dev/null
  cmake --build --preset headless --target vorlix
  tools/check_headless_build.sh build/headless/vorlix
  stage_done "headless-only build"
fi

if [ "${VORLIX_SKIP_WEB:-0}" != 1 ]; then
  # The browser tests compare the page with build/release/vorlix, built above.
  cmake --preset web >/dev/null
  cmake --build --preset web
  ctest --preset web --parallel "$jobs"
  stage_done "the web page: unit tests under node, browser tests in chromium"
fi

if [ "${VORLIX_SKIP_FUZZ:-0}" != 1 ]; then
  tools/fuzz.sh
  stage_done "fuzzing"
fi
