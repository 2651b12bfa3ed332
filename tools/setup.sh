#!/usr/bin/env bash
# Installs the Debian packages Vorlix needs to build, test and benchmark, only those missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # compiler and build
  libsdl2-dev libx11-dev                         # the window, keyboard and timer; Xlib for its error handler and the window tests
  libpng-dev zlib1g-dev                          # PNG screenshots; reading the font at build time
  libgif-dev                                     # animated GIFs
  console-setup-linux                            # the Terminus console faces compiled in
  libgtest-dev googletest                        # unit and end-to-end tests
  libbenchmark-dev                               # benchmarks
  clang libclang-rt-14-dev                       # libFuzzer targets and sanitizer runtime
  xvfb xdotool imagemagick x11-utils             # window tests: X server, key presses, captures
  openbox x11-xkb-utils libxfixes-dev            # window tests: a window manager, keyboard layouts, the pointer
  dpkg-dev file lintian                          # the Debian package: CPack's shlibdeps, its checker
  mandoc man-db desktop-file-utils appstream     # validating the man page, desktop entry, metainfo
)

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
