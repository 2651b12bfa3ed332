#!/usr/bin/env bash
# The package's checks: builds the Debian package (tools/package.sh), runs the
# platform's validators on what it ships (mandoc and groff on the man page,
# desktop-file-validate, appstreamcli, lintian with no error allowed), installs
# it with apt, runs the installed program (--version, a headless run compared
# with the golden screen), finds its man page with man, then purges it and
# checks that it left nothing behind. Installs system-wide: root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
fail() { echo "check_package: $*" >&2; exit 1; }
step() { echo "check_package: $*"; }

deb=$(tools/package.sh | tail -n 1)
[ -f "$deb" ] || fail "no package built"
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then $sudo apt-get purge -y -qq vorlix >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# What the package ships, as the validators see it.
dpkg-deb -x "$deb" "$work/tree"
page="$work/tree/usr/share/man/man6/vorlix.6.gz"
step "mandoc -T lint"
mandoc -T lint -W warning "$page" || fail "mandoc finds fault with the man page"
step "groff -ww"
zcat "$page" | groff -ww -man -z 2>"$work/groff.txt"
if [ -s "$work/groff.txt" ]; then cat "$work/groff.txt"; fail "groff warns about the man page"; fi
step "desktop-file-validate"
desktop-file-validate "$work/tree/usr/share/applications/vorlix.desktop" || fail "the desktop entry is not valid"
step "appstreamcli validate --no-net"
appstreamcli validate --no-net "$work"/tree/usr/share/metainfo/*.metainfo.xml || fail "the metainfo is not valid"
step "lintian"
# lintian prefers not to run as root; it says so on stderr and goes on.
lintian --fail-on error --display-info "$deb" 2> >(grep -v "running with root privileges" >&2) ||
  fail "lintian finds errors in the package"

# Everything on the system before the install, to compare after the purge.
# Caches and logs that apt, dpkg and other packages' triggers keep are left out.
snapshot() {
  local roots=()
  for d in /usr /etc /opt /srv /var/lib /var/games /var/opt; do [ -d "$d" ] && roots+=("$d"); done
  find "${roots[@]}" -xdev |
    grep -v -e '^/var/lib/apt/' -e '^/var/lib/dpkg/\(status\|available\|triggers\|lock\|updates\)' |
    sort
}
if dpkg-query -W -f='${Status}' vorlix 2>/dev/null | grep -q "install ok installed"; then
  step "purging an earlier install first"
  $sudo apt-get purge -y -qq vorlix >/dev/null
fi
snapshot >"$work/before.txt"

step "apt-get install $deb"
installed=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt"; fail "apt cannot install the package"; }

step "the installed program"
[ "$(command -v vorlix)" = /usr/bin/vorlix ] || fail "vorlix on the PATH is $(command -v vorlix || echo nothing), not /usr/bin/vorlix"
first=$(/usr/bin/vorlix --version | head -n 1)
[ "$first" = "vorlix $version" ] || fail "--version says '$first', the package is $version"
/usr/bin/vorlix --video=headless --screenshot="$work/run.png" 8 100 100 </dev/null ||
  fail "the installed program's headless run failed"
differing=$(compare -metric AE "$work/run.png" tests/golden/run-8-100-100.png null: 2>&1) || true
[ "$differing" = 0 ] || fail "the installed program's run differs from tests/golden/run-8-100-100.png in $differing pixels"
found=$(man -w vorlix) || fail "man -w finds no page for vorlix"
[ "$found" = /usr/share/man/man6/vorlix.6.gz ] || fail "man -w vorlix finds $found"

step "apt-get purge vorlix"
$sudo apt-get purge -y -qq vorlix >/dev/null
installed=0
dpkg-query -W -f='${Status}' vorlix 2>/dev/null | grep -q "installed" && fail "vorlix is still installed"
snapshot >"$work/after.txt"
if ! diff "$work/before.txt" "$work/after.txt" >"$work/left.txt"; then
  cat "$work/left.txt"
  fail "the purge did not leave the system as the install found it"
fi
step "package $version: built, validated, installed, run and removed without a trace"
