#!/usr/bin/env bash
# Configures and builds the optimised program and its tests in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
