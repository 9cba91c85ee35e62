#!/usr/bin/env bash
# The Debian package as a user and the archive's tools meet it: its name and
# fields, lintian (no errors), the desktop entry and the AppStream data
# validated, then (as root only) installed with dpkg -i, /usr/bin/hemu
# answering --version and showing its strip on a virtual display with its
# settings in the XDG folder (never in a Hemu.ini beside /usr/bin/hemu), and
# purged again, leaving no file of its own behind.
#
# Usage: deb_test.sh path/to/hemu_VERSION_amd64.deb VERSION
set -euo pipefail
DEB=$(readlink -f "${1:?usage: deb_test.sh path/to/hemu_VERSION_amd64.deb VERSION}")
VERSION=${2:?usage: deb_test.sh path/to/hemu_VERSION_amd64.deb VERSION}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../gui" && pwd)
# shellcheck source=../gui/lib.sh
source "$HERE/lib.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/hemu-deb.XXXXXX")
INSTALLED=
cleanup() {
  prog_cleanup
  [ -n "${XSESSION_DIR:-}" ] && xsession_stop
  # Whatever happened, a package this test installed does not stay.
  if [ -n "$INSTALLED" ]; then
    rm -f /usr/bin/Hemu.ini
    dpkg --purge hemu >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

field() { dpkg-deb -f "$DEB" "$1"; }

step "the package's name and fields"
[ "$(basename "$DEB")" = "hemu_${VERSION}_amd64.deb" ] && ok "named $(basename "$DEB")" ||
  fail "named $(basename "$DEB"), expected hemu_${VERSION}_amd64.deb"
[ "$(field Version)" = "$VERSION" ] && ok "Version $VERSION" || fail "Version '$(field Version)', expected $VERSION"
[ "$(field Architecture)" = amd64 ] && ok "Architecture amd64" || fail "Architecture '$(field Architecture)'"
depends=$(field Depends)
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
# dpkg-shlibdeps names each library the program links against, with the
# version its symbols need.
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libx11-6 libxrandr2 libxss1 libstdc++6; do
  grep -Fqx "$lib" <<<"$depended" && ok "depends on $lib" || fail "no dependency on $lib in '$depends'"
done
# ...and on none it does not: the pointer needs no XInput.
if grep -Fqx libxi6 <<<"$depended"; then fail "a dependency on libxi6, which the program does not link"; else ok "no dependency on libxi6"; fi
dpkg-deb -x "$DEB" "$WORK/root"
listing=$(dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$')
for path in /usr/bin/hemu /usr/share/applications/hemu.desktop /usr/share/icons/hicolor/16x16/apps/hemu.png \
  /usr/share/icons/hicolor/32x32/apps/hemu.png /usr/share/icons/hicolor/48x48/apps/hemu.png \
  /usr/share/icons/hicolor/scalable/apps/hemu.svg /usr/share/metainfo/invalid.hemu.hemu.metainfo.xml \
  /usr/share/man/man1/hemu.1.gz /usr/share/doc/hemu/copyright /usr/share/doc/hemu/changelog.gz; do
  grep -qx "$path" <<<"$listing" && ok "holds $path" || fail "does not hold $path"
done
if readelf -S "$WORK/root/usr/bin/hemu" | grep -qE '\.(symtab|debug_)'; then
  fail "/usr/bin/hemu is not stripped"
else
  ok "/usr/bin/hemu is stripped"
fi

step "lintian, desktop-file-validate, appstreamcli"
# Run as root lintian says so on stderr; the tags come on stdout.
lintian_out=$(lintian --display-info --pedantic "$DEB" 2>/dev/null) || true
if [ -n "$lintian_out" ]; then echo "$lintian_out" | sed 's/^/   lintian: /'; fi
errors=$(grep -c '^E:' <<<"$lintian_out" || true)
warnings=$(grep -c '^W:' <<<"$lintian_out" || true)
[ "$errors" = 0 ] && ok "lintian: no errors ($warnings warnings)" || fail "lintian: $errors errors"
if out=$(desktop-file-validate "$WORK/root/usr/share/applications/hemu.desktop" 2>&1); then
  ok "desktop-file-validate: clean${out:+ ($out)}"
else
  fail "desktop-file-validate: $out"
fi
if out=$(appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/invalid.hemu.hemu.metainfo.xml" 2>&1); then
  ok "appstreamcli validate: passed"
else
  fail "appstreamcli validate: $out"
fi
echo "$out" | sed 's/^/   appstreamcli: /'
grep -q "<release version=\"$VERSION\"" "$WORK/root/usr/share/metainfo/invalid.hemu.hemu.metainfo.xml" &&
  ok "AppStream names release $VERSION" || fail "AppStream has no release $VERSION"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$WORK/root/usr/share/applications/hemu.desktop")
if zcat "$WORK/root/usr/share/man/man1/hemu.1.gz" | grep -q "hemu $VERSION"; then ok "the man page names version $VERSION"; else fail "the man page does not name version $VERSION"; fi

if [ "$(id -u)" != 0 ]; then
  skip "install, start and removal: dpkg -i needs root"
  report_summary "Debian package"
fi
if dpkg-query -W -f='${db:Status-Status}' hemu 2>/dev/null | grep -q installed; then
  skip "install, start and removal: a hemu package is installed already, and stays as it is"
  report_summary "Debian package"
fi

step "installed with dpkg -i"
# Which of the package's paths are there before, so that the removal can be
# checked to leave exactly those.
: >"$WORK/before"
while read -r path; do [ -e "$path" ] && echo "$path" >>"$WORK/before"; done <<<"$listing"
INSTALLED=1
if out=$(dpkg -i "$DEB" 2>&1); then ok "dpkg -i installed it"; else fail "dpkg -i: $out"; fi
if out=$(/usr/bin/hemu --version 2>&1) && [ "$out" = "hemu $VERSION" ]; then
  ok "/usr/bin/hemu --version: $out"
else
  fail "/usr/bin/hemu --version: '$out', expected 'hemu $VERSION'"
fi
[ "$(command -v hemu)" = /usr/bin/hemu ] && ok "hemu on the PATH is /usr/bin/hemu" || fail "hemu on the PATH is '$(command -v hemu)'"

step "the installed program shows its strip, with its settings in the XDG folder"
xsession_start
prog_init linux /usr/bin/hemu
prog_case installed
# A settings file beside the installed program, asking for another place:
# an installed program never reads it.
write_ini /usr/bin/Hemu.ini '[Coord]' 'cd-x=4500' 'cd-y=1500'
cp /usr/bin/Hemu.ini "$WORK/beside"
if start_strip 10; then
  ok "the strip shows"
  read -r x y w h <<<"$(geometry_of "$STRIP")"
  [ "$w x $h" = "92 x 17" ] && ok "92 x 17" || fail "the strip is $w x $h"
  [ "$x $y" != "300 100" ] && ok "at ($x, $y), not where the Hemu.ini beside /usr/bin/hemu asks" ||
    fail "the strip stands where /usr/bin/Hemu.ini asks: that file was read"
  class=$(xprop -id "$STRIP" WM_CLASS 2>/dev/null | sed -n 's/.*= "[^"]*", "\([^"]*\)".*/\1/p')
  [ -n "$wm_class" ] && [ "$class" = "$wm_class" ] && ok "WM_CLASS class $class, as StartupWMClass" ||
    fail "WM_CLASS class '$class', the desktop entry's StartupWMClass '$wm_class'"
fi
prog_stop
[ -f "$INI" ] && ok "settings written to $INI" || fail "no settings at $INI"
cmp -s /usr/bin/Hemu.ini "$WORK/beside" && ok "the Hemu.ini beside /usr/bin/hemu untouched" ||
  fail "the program wrote to /usr/bin/Hemu.ini"
rm -f /usr/bin/Hemu.ini
xsession_stop
XSESSION_DIR=

step "removed with dpkg --purge, leaving nothing behind"
if out=$(dpkg --purge hemu 2>&1); then ok "dpkg --purge removed it"; else fail "dpkg --purge: $out"; fi
INSTALLED=
dpkg-query -W hemu >/dev/null 2>&1 && fail "dpkg still knows the package" || ok "dpkg knows no hemu package"
left=()
while read -r path; do
  [ -e "$path" ] && ! grep -qx "$path" "$WORK/before" && left+=("$path")
done <<<"$listing"
[ ${#left[@]} = 0 ] && ok "none of the package's files or folders is left" || fail "left behind: ${left[*]}"

report_summary "Debian package"
