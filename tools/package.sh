#!/usr/bin/env bash
# Builds the Debian package with CPack: build/package/vorlix_VERSION_ARCH.deb,
# its version from the CMake project, its dependencies found by dpkg-shlibdeps,
# compiled as Debian builds its packages: build type None, its optimisation and
# hardening flags from dpkg-buildflags. Prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DVORLIX_DEBIAN=ON -DVORLIX_WERROR=ON -DVORLIX_TESTS=OFF -DVORLIX_BENCH=OFF >/dev/null
cmake --build "$dir"
rm -f "$dir"/vorlix_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/vorlix_*.deb
