#!/usr/bin/env bash
# The program's command line as a user meets it: the answers that need no
# display, and the one plain line when there is none.
#   command_line_test.sh linux|win32 PROGRAM VERSION
set -uo pipefail
kind=$1 program=$2 version=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
failures=0

run() {
  if [ "$kind" = win32 ]; then
    bash "$here/scripts/wine-run" "$program" "$@"
  else
    "$program" "$@"
  fi
}

# expect NAME STATUS OUT_PATTERN ERR_PATTERN -- ARGS...
expect() {
  local name=$1 want=$2 out_re=$3 err_re=$4
  shift 5
  local out err status
  out=$(run "$@" 2>"$tmp/err" | tr -d '\r')
  status=${PIPESTATUS[0]}
  err=$(tr -d '\r' <"$tmp/err")
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: status $status, expected $want (out: $out; err: $err)"
    failures=$((failures + 1))
  elif ! grep -Eq -- "$out_re" <<<"$out"; then
    echo "FAIL $name: output '$out' does not match '$out_re'"
    failures=$((failures + 1))
  elif ! grep -Eq -- "$err_re" <<<"$err"; then
    echo "FAIL $name: error output '$err' does not match '$err_re'"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expect version 0 "^hemu $version\$" "^\$" -- --version
expect help 0 "^usage: hemu" "^\$" -- --help
expect "help after a mistake" 0 "^usage: hemu" "^\$" -- --version --help
expect "unknown option" 2 "^\$" "^hemu: unknown option: --frobnicate" -- --frobnicate
if [ "$kind" = linux ]; then
  # A display that does not exist: one line that names it, status 1. The
  # GUI tests start displays from :90 on, so the number is one none holds.
  none=197
  while [ -e "/tmp/.X11-unix/X$none" ] || [ -e "/tmp/.X$none-lock" ]; do none=$((none + 1)); done
  DISPLAY=:$none expect "no display" 1 "^\$" "^hemu: cannot open display \":$none\"\$" --
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all command-line cases passed"
