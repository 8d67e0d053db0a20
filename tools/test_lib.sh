# shellcheck shell=bash
# Helpers for the end-to-end and peer test scripts here, sourced by each as
#   . "$(dirname "$0")/test_lib.sh"
# with the fontblock-tool binary as the script's first argument, which becomes $tool.
tool=$1

# In a slow build (the sanitized suite) FONTBLOCK_PEER_STRIDE=N has a peer test check
# every Nth font of a set of real fonts only: the first, the N+1st, ... The Release suite
# checks them all.
peer_stride=${FONTBLOCK_PEER_STRIDE:-1}

# sampled: copies the lines of standard input that a run checks.
sampled() { awk -v n="$peer_stride" '(NR - 1) % n == 0'; }

# fail MESSAGE...: prints the failure and ends the test with status 1.
fail() { echo "FAIL: $*" >&2; exit 1; }

# enter_work [--shm]: makes a temporary directory $work, removed when the script ends,
# and changes into it; with --shm in memory where /dev/shm allows it.
enter_work() {
  if [ "${1:-}" = --shm ]; then
    work=$(mktemp -d -p /dev/shm 2> /dev/null || mktemp -d)
  else
    work=$(mktemp -d)
  fi
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# skip_if_missing HINT [PEER...]: when any PEER is named (the peers found missing), prints
# them with HINT (what installs them) and ends the test as skipped (77), or as failed (1)
# under CI.
skip_if_missing() {
  local hint=$1
  shift
  [ $# -eq 0 ] && return 0
  echo "SKIP: missing $* ($hint)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
}

# run STATUS ARGS...: runs the tool, which must end with STATUS; keeps out.txt, err.txt.
run() {
  local expected=$1
  shift
  set +e
  "$tool" "$@" > out.txt 2> err.txt
  local status=$?
  set -e
  [ "$status" -eq "$expected" ] || fail "$*: status $status, expected $expected: $(cat out.txt err.txt)"
}

# roomy_sample OUT: the sample target with 64 KiB more 0xFF filler after its header
# chain, where the block grows, so that a font of any glyphs the formats allow fits.
# Leaves T.DAT, the plain sample.
roomy_sample() {
  "$tool" sample T.DAT > /dev/null
  local at
  at=$(($("$tool" info T.DAT | sed -n 's/^Block start: *//p') + $("$tool" info T.DAT | sed -n 's/^Chain end: *//p')))
  { head -c "$at" T.DAT; head -c 65536 /dev/zero | tr '\0' '\377'; tail -c +$((at + 1)) T.DAT; } > "$1"
}
