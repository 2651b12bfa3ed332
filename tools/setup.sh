#!/usr/bin/env bash
# Installs the Debian packages Vorlix needs, only those missing.
#   tools/setup.sh --run   what building and running the program needs: the
#                          compiler, CMake, SDL2, libpng, giflib, zlib, the font
#   tools/setup.sh         all of that and what the tests, benchmarks, package
#                          checks and web page need, then the web page tests'
#                          browser driver from its lock file (tests/page), only
#                          when it is missing or the lock file changed
set -euo pipefail

run_only=0
case "${1:-}" in
  --run) run_only=1 ;;
  "") ;;
  *) echo "usage: tools/setup.sh [--run]" >&2; exit 2 ;;
esac

packages=(
  g++ make cmake ninja-build pkg-config          # compiler and build
  libsdl2-dev libx11-dev                         # the window, keyboard and timer; Xlib for its error handler
  libpng-dev zlib1g-dev                          # PNG screenshots; reading the font at build time
  libgif-dev                                     # animated GIFs
  console-setup-linux                            # the Terminus console faces compiled in
)
if ((!run_only)); then
  packages+=(
    build-essential                              # the usual build tools besides the compiler
    libgtest-dev googletest                      # unit and end-to-end tests
    libbenchmark-dev                             # benchmarks
    clang libclang-rt-14-dev                     # libFuzzer targets and sanitizer runtime
    xvfb xdotool imagemagick x11-utils           # window tests: X server, key presses, captures
    openbox x11-xkb-utils libxfixes-dev          # window tests: a window manager, keyboard layouts, the pointer
    dpkg-dev file lintian                        # the Debian package: CPack's shlibdeps, its checker
    mandoc man-db desktop-file-utils appstream   # validating the man page, desktop entry, metainfo
    emscripten libstb-dev                        # the web page; PNG files for its unit tests under node
    chromium                                     # the web page's browser tests
  )
  # node and npm: emscripten's, the browser tests' and the page server's. A
  # node of another origin (with its own npm) is kept.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

((run_only)) && exit 0

# The browser tests' driver, pinned in tests/page/package-lock.json. It drives
# the chromium installed above and downloads no browser of its own.
web_tests=tests/page
cd "$(dirname "$0")/.."
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.vorlix-lock" 2>/dev/null; then
  echo "setup: installing the browser tests' driver (npm ci in $web_tests)"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web_tests/package-lock.json" "$web_tests/node_modules/.vorlix-lock"
fi

# giflib for the web page: Debian builds no giflib for emscripten, so the web
# preset compiles Debian's own source package of the giflib the native program
# links (the same version, so that the page's GIF is the native one byte for
# byte). apt fetches it and checks it against the signed archive's sums; the
# source lines are the system's own Debian sources with deb-src added.
giflib_dir=build/deps/giflib
giflib_version=$(dpkg-query -W -f='${source:Version}' libgif7 2>/dev/null || true)
if [ -n "$giflib_version" ] && ! cmp -s <(echo "$giflib_version") "$giflib_dir/.vorlix-version" 2>/dev/null; then
  echo "setup: fetching giflib $giflib_version's Debian source for the web page"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! apt-cache showsrc giflib 2>/dev/null | grep -q '^Package:'; then
    for f in /etc/apt/sources.list.d/debian.sources; do
      [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" | $sudo tee /etc/apt/sources.list.d/vorlix-deb-src.sources >/dev/null
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/vorlix-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
  fi
  rm -rf "$giflib_dir"
  mkdir -p "$giflib_dir"
  (cd "$giflib_dir" && apt-get source -qq "giflib=$giflib_version" >/dev/null)
  mv "$giflib_dir"/giflib-*/ "$giflib_dir/source"
  echo "$giflib_version" > "$giflib_dir/.vorlix-version"
fi
