# The Windows program as it ships: one file that needs no DLL of the
# toolchain (linked statically), without its symbol table, and small.
# Usage: bash win32_exe_test.sh path/to/hemu.exe
set -euo pipefail
EXE=${1:?usage: win32_exe_test.sh path/to/hemu.exe}
OBJDUMP=${OBJDUMP:-x86_64-w64-mingw32-objdump}
LIMIT=700000
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Only the system's own DLLs; a toolchain DLL would have to ship beside it.
imports=$("$OBJDUMP" -p "$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "imports: $(echo "$imports" | tr '\n' ' ')"
for dll in $imports; do
  case $dll in
    libstdc++*|libgcc*|libwinpthread*|libssp*|libatomic*|libgomp*) fail "needs the toolchain's $dll" ;;
  esac
done

# A stripped image has no COFF symbol table.
symbols=$("$OBJDUMP" -t "$EXE" 2>&1 | grep -c '^\[' || true)
[ "$symbols" -eq 0 ] || fail "still holds $symbols symbols"

size=$(stat -c %s "$EXE")
echo "size: $size bytes"
[ "$size" -lt "$LIMIT" ] || fail "$size bytes, the limit is $LIMIT"

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; exit 1; fi
