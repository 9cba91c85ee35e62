#!/usr/bin/env bash
# The portable Windows zip as a user meets it: named with the version, one
# folder holding hemu.exe (stripped, needing no DLL beyond the system's),
# README.txt and LICENSE.txt with Windows line ends; unpacked, the exe
# answers --version and shows its strip under Wine, run from that folder.
#
# Usage: zip_test.sh path/to/hemu-VERSION-win64.zip VERSION
set -euo pipefail
ZIP=$(readlink -f "${1:?usage: zip_test.sh path/to/hemu-VERSION-win64.zip VERSION}")
VERSION=${2:?usage: zip_test.sh path/to/hemu-VERSION-win64.zip VERSION}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../gui" && pwd)
# shellcheck source=../gui/lib.sh
source "$HERE/lib.sh"
FOLDER=hemu-$VERSION-win64

prog_session_start

step "the zip's name and contents"
[ "$(basename "$ZIP")" = "$FOLDER.zip" ] && ok "named $FOLDER.zip" || fail "named $(basename "$ZIP"), expected $FOLDER.zip"
UNPACKED=$XSESSION_DIR/unpacked
mkdir -p "$UNPACKED"
(cd "$UNPACKED" && cmake -E tar xf "$ZIP")
got=$(cd "$UNPACKED" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ')
want="$FOLDER $FOLDER/LICENSE.txt $FOLDER/README.txt $FOLDER/hemu.exe "
[ "$got" = "$want" ] && ok "holds $want" || fail "holds '$got', expected '$want'"
DIR=$UNPACKED/$FOLDER
if [ -f "$DIR/hemu.exe" ]; then
  syms=$(x86_64-w64-mingw32-nm "$DIR/hemu.exe" 2>&1 || true)
  grep -q 'no symbols' <<<"$syms" && ok "hemu.exe is stripped" || fail "hemu.exe has symbols"
  # Linked statically: the toolchain's own DLLs (libstdc++, libgcc,
  # libwinpthread) are not shipped, so nothing may ask for them.
  dlls=$(x86_64-w64-mingw32-objdump -p "$DIR/hemu.exe" | sed -n 's/.*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
  foreign=$(grep -vxE 'advapi32|comctl32|comdlg32|gdi32|iphlpapi|kernel32|msvcrt|shell32|user32|ole32|shlwapi|ucrtbase|api-ms-win-.*' \
    <<<"$(sed 's/\.dll$//' <<<"$dlls")" || true)
  [ -z "$foreign" ] && ok "needs only system DLLs: $(tr '\n' ' ' <<<"$dlls")" || fail "needs DLLs not shipped: $foreign"
fi
for text in README.txt LICENSE.txt; do
  [ -s "$DIR/$text" ] || { fail "$text is empty or missing"; continue; }
  lines=$(wc -l <"$DIR/$text")
  crlf=$(grep -c $'\r$' "$DIR/$text" || true)
  [ "$lines" = "$crlf" ] && ok "$text: $lines lines, each ending CR LF" || fail "$text: $crlf of $lines lines end CR LF"
done
grep -q "Hemu $VERSION" "$DIR/README.txt" && ok "README.txt names version $VERSION" || fail "README.txt does not name $VERSION"
cmp -s <(tr -d '\r' <"$DIR/LICENSE.txt") "$HERE/../../LICENSE" && ok "LICENSE.txt is the licence" ||
  fail "LICENSE.txt differs from the licence"

step "run under Wine from the unpacked folder"
prog_init win32 "$DIR/hemu.exe" own
out=$(cd "$DIR" && timeout 60 wine "$DIR/hemu.exe" --version 2>/dev/null | tr -d '\r' || true)
[ "$out" = "hemu $VERSION" ] && ok "hemu.exe --version: $out" || fail "hemu.exe --version: '$out', expected 'hemu $VERSION'"
# The folder as unpacked is the program's own: no settings file yet.
CASE_DIR=$DIR PROG_LOG=$XSESSION_DIR/wine.log
if start_strip 20; then
  read -r _ _ w h <<<"$(geometry_of "$STRIP")"
  [ "$w x $h" = "92 x 17" ] && ok "the strip shows, 92 x 17" || fail "the strip is $w x $h"
fi
prog_stop

report_summary "Windows zip"
