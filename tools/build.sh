#!/usr/bin/env bash
# Configures and builds the optimised program and its tests in build/release;
# with --run, the program and its window module alone, in build/program.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
case "${1:-}" in
  --run) preset=program ;;
  "") ;;
  *) echo "usage: tools/build.sh [--run]" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
