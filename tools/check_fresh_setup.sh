#!/usr/bin/env bash
# By hand, as root, with the network: the quick start's two set-ups on a
# fresh Debian 12 (mmdebstrap --variant=apt bookworm), each in a chroot of
# its own under DIR (default: a new folder in /tmp). Prints what each adds
# (before and after apt-get clean) and how long it takes; the run path also
# builds the program there and runs it headless. Not part of the CI run: it
# downloads for minutes.
#   tools/check_fresh_setup.sh [run|test|both] [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
which_paths=${1:-both}
base=${2:-$(mktemp -d /tmp/vorlix-fresh.XXXXXX)}
mkdir -p "$base"
command -v mmdebstrap >/dev/null || { echo "check_fresh_setup: needs mmdebstrap (apt-get install mmdebstrap)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check_fresh_setup: run as root (chroot)" >&2; exit 2; }

mounted=()
cleanup() { for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done; }
trap cleanup EXIT

size_mb() { du -sxm "$1" | cut -f1; }

one_path() {
  local name=$1 setup_args=$2 root="$base/$1"
  [ ! -e "$root" ] || { echo "check_fresh_setup: $root exists; pick a new DIR" >&2; exit 2; }
  mmdebstrap --quiet --variant=apt bookworm "$root" </dev/null
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # A network that reaches the package hosts through its own certificate
  # authority names it for node here; the chroot gets the same.
  local node_ca=""
  if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$root/etc/vorlix-extra-ca.crt"
    node_ca="NODE_EXTRA_CA_CERTS=/etc/vorlix-extra-ca.crt"
  fi
  mkdir -p "$root/vorlix"
  git archive HEAD | tar -x -C "$root/vorlix"
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --bind /dev "$root/dev" && mounted+=("$root/dev")
  local before after cleaned t0 t1 t2
  before=$(size_mb "$root")
  t0=$SECONDS
  chroot "$root" env $node_ca bash -c "cd /vorlix && tools/setup.sh $setup_args"
  t1=$SECONDS
  after=$(size_mb "$root")
  chroot "$root" apt-get clean
  cleaned=$(size_mb "$root")
  echo "check_fresh_setup: $name path: fresh system ${before} MB; the set-up added $((after - before)) MB" \
       "($((cleaned - before)) MB after apt-get clean) in $((t1 - t0)) s"
  if [ "$name" = run ]; then
    chroot "$root" bash -c "cd /vorlix && tools/build.sh --run >/dev/null"
    t2=$SECONDS
    chroot "$root" bash -c "cd /vorlix && build/program/vorlix --video=headless --screenshot=/tmp/first.png 16 600 200 >/dev/null"
    cp "$root/tmp/first.png" "$base/first-run.png"
    echo "check_fresh_setup: run path: built in $((t2 - t1)) s ($(ls "$root/vorlix/build/program" | wc -l) entries in" \
         "build/program); the first run's end picture: $base/first-run.png; with the build, $(( $(size_mb "$root") - before )) MB added"
  fi
  umount -l "$root/dev" "$root/proc"
  mounted=()
}

case "$which_paths" in
  run) one_path run --run ;;
  test) one_path test "" ;;
  both) one_path run --run; one_path test "" ;;
  *) echo "usage: tools/check_fresh_setup.sh [run|test|both] [DIR]" >&2; exit 2 ;;
esac
