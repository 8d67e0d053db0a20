#!/usr/bin/env bash
# Opening the target and the dump file, through `fontblock-tool play`: both are opened
# for reading only, so a write-protected one opens; one that cannot be read is named
# with the reason ("File doesn't exist:" only for a missing file); one that is not a
# regular file (a FIFO) is refused at once, never waited on. The permission cases need
# a user without root's override: as root the test drops to nobody (setpriv or runuser),
# and it is skipped (exit 77), with the reason, when neither can.
set -euo pipefail
tool=$1

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work"

# asUser COMMAND...: runs the command as a user without permission overrides.
if [ "$(id -u)" -ne 0 ]; then
  asUser() { "$@"; }
elif setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups true 2> /dev/null; then
  asUser() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"; }
elif runuser -u nobody -- true 2> /dev/null; then
  asUser() { runuser -u nobody -- "$@"; }
else
  skip "running as root, and neither setpriv nor runuser can switch to nobody"
fi
asUser test -x "$tool" || skip "$tool cannot be run as an unprivileged user (its directory is closed)"

"$tool" sample T.DAT > /dev/null
"$tool" dump T.DAT > /dev/null
printf 'key Esc\nexpect-exit 0\n' > quit.txt
# The dump loads when the menu goes on to Esc; a notice would take the Esc as its key.
printf 'key Shift+F3\nkey Esc\nexpect-exit 0\n' > load.txt
printf 'key Shift+F3\nkey Esc\n' > notice.txt
: > none.txt  # start-up ends the program before any event
chmod 644 quit.txt load.txt notice.txt none.txt

message() { tr -d '\r' < err.txt; }  # the console's one line, without its CR

play() {  # play TARGET SCRIPT EXPECTED-STATUS: as the unprivileged user, within 20 s
  set +e
  asUser timeout 20 "$tool" play "$1" "$2" > out.txt 2> err.txt
  local status=$?
  set -e
  [ "$status" -ne 124 ] || fail "play $1 $2 hung"
  [ "$status" -eq "$3" ] || fail "play $1 $2 ended with $status, expected $3: $(cat out.txt err.txt)"
}

# Write-protected target and dump: both open, and nothing writes them.
chmod 444 T.DAT T.ppm
sum=$(sha256sum T.DAT T.ppm)
play T.DAT quit.txt 0
play T.DAT load.txt 0
[ "$(sha256sum T.DAT T.ppm)" = "$sum" ] || fail "a read-only file was changed"

# Unreadable: the reason, not "doesn't exist".
cp T.DAT L.DAT
chmod 000 L.DAT
play L.DAT none.txt 1
[ "$(message)" = "Cannot open L.DAT: Permission denied" ] || fail "unreadable target: $(message)"
play M.DAT none.txt 1
[ "$(message)" = "File doesn't exist:M.DAT" ] || fail "missing target: $(cat err.txt)"
mkdir D.DAT
play D.DAT none.txt 1
[ "$(message)" = "Cannot open D.DAT: Is a directory" ] || fail "directory target: $(cat err.txt)"

# A FIFO as the target is refused at start-up; as the dump, in a notice (which takes
# the Esc, so the script runs out: status 3). Neither waits for a writer.
mkfifo F.DAT
play F.DAT none.txt 1
[ "$(message)" = "Cannot open F.DAT: Not a regular file" ] || fail "FIFO target: $(cat err.txt)"
cp T.DAT G.DAT
chmod 644 G.DAT
mkfifo G.ppm
play G.DAT notice.txt 3
echo "open: all cases passed"
