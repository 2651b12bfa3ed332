#!/usr/bin/env bash
# Builds the web page (the web preset, Debian's emscripten) into one folder,
# build/web/site, and serves that folder on 127.0.0.1, saying the address.
# Any static web server can host the folder as it is.
#   tools/web.sh [PORT]    (default 8000; 0 picks a free one)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web --target vorlix_site vorlix_explore_site
exec node tools/serve.mjs build/web/site "${1:-8000}"
