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

# name | status | output | error output | arguments (split at blanks)
while IFS='|' read -r name status out_re err_re args; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  expect "$name" "$status" "$out_re" "$err_re" -- $args
done <<CASES
version|0|^hemu $version\$|^\$|--version
help|0|^usage: hemu .*--settings FILE|^\$|--help
help after a version|0|^usage: hemu|^\$|--version --help
version with a settings file|0|^hemu $version\$|^\$|--settings $tmp/x.ini --version
unknown option|2|^\$|^hemu: unknown option: --frobnicate|--frobnicate
settings without its file|2|^\$|^hemu: --settings needs a file|--settings
settings file forgotten before an option|2|^\$|^hemu: --settings needs a file|--settings --version
settings given twice|2|^\$|^hemu: --settings given twice|--settings a.ini --settings=b.ini
a stray word|2|^\$|^hemu: unknown option: extra|--version extra
CASES
if [ -e "$tmp/x.ini" ]; then
  echo "FAIL version with a settings file: it wrote $tmp/x.ini"
  failures=$((failures + 1))
fi
if [ "$kind" = linux ]; then
  # A display that does not exist (the GUI tests start displays from :90
  # on, so one above them with neither socket nor lock), and none at all:
  # one line that names it, status 1.
  none=197
  while [ -e "/tmp/.X11-unix/X$none" ] || [ -e "/tmp/.X$none-lock" ]; do none=$((none + 1)); done
  DISPLAY=:$none expect "no display" 1 "^\$" "^hemu: cannot open display \":$none\"\$" --
  had_display=${DISPLAY-}
  unset DISPLAY
  expect "display unset" 1 "^\$" '^hemu: cannot open display ""$' --
  [ -n "$had_display" ] && export DISPLAY=$had_display
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all command-line cases passed"
