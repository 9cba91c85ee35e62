#!/usr/bin/env bash
# Runs a Windows test program that needs real windows and a notification
# area: Wine on a virtual display with a window manager, in a prefix kept
# for these tests so that its desktop process belongs to this display.
# Usage: win32_ui_test.sh path/to/tests.exe prefix-folder [gtest options]
set -euo pipefail

EXE=$(readlink -f "${1:?usage: $0 tests.exe prefix-folder}")
PREFIX=${2:?usage: $0 tests.exe prefix-folder}
shift 2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../tests/gui/xsession.sh
source "$HERE/../../../tests/gui/xsession.sh"

xsession_start
export WINEPREFIX=$PREFIX WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys=d"
cleanup() {
    # The prefix's desktop process would otherwise outlive this display.
    wineserver -k 2>/dev/null || true
    xsession_stop
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
fi
wineserver -w || true
wine "$EXE" --gtest_brief=1 "$@"
