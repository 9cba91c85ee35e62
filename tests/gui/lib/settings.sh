# The settings file Hemu.ini: entries read as the program reads them (line
# ends and the case of names aside), files written as it writes them.

# The settings file of the running case; prog_case sets it.
INI=${INI:-}

# write_ini file line...: the lines with Windows line ends, as the program
# writes them.
write_ini() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\r\n' "$@" >"$file"
}

# ini_line section key [file]: the raw "key=value" line of that section, or
# nothing. The file is $INI unless given.
ini_line() {
  local file=${3:-$INI}
  [ -f "$file" ] || return 0
  tr -d '\r' <"$file" | awk -v s="$1" -v k="$2" '
    /^\[.*\]$/ {cur = tolower(substr($0, 2, length($0) - 2)); next}
    cur == tolower(s) && tolower(substr($0, 1, length(k) + 1)) == tolower(k) "=" {print; exit}'
}
# The value as it stands after the "=", a leading blank kept.
ini_value() { ini_line "$@" | sed 's/^[^=]*=//'; }
# Every entry of a settings file as "Section/key=value".
ini_entries() {
  tr -d '\r' <"$1" | awk '/^\[/ {s = substr($0, 2, length($0) - 2); next}
    /=/ {k = substr($0, 1, index($0, "=") - 1); print s "/" k "=" substr($0, index($0, "=") + 1)}'
}
# The value form of a stored number: a blank before one that is not negative.
blank_signed() { if [ "$1" -ge 0 ]; then echo " $1"; else echo "$1"; fi; }

# expect_ini what "section|key|value"...: polls up to 3 s until every given
# key of $INI holds its value exactly (a leading blank included), then
# reports each.
expect_ini() {
  local what=$1 i all k sec key want got
  shift
  for i in $(seq 1 30); do
    all=1
    for k in "$@"; do
      IFS='|' read -r sec key want <<<"$k"
      [ "$(ini_value "$sec" "$key")" = "$want" ] || { all=; break; }
    done
    [ -n "$all" ] && break
    sleep 0.1
  done
  for k in "$@"; do
    IFS='|' read -r sec key want <<<"$k"
    got=$(ini_line "$sec" "$key")
    if [ "$got" = "$key=$want" ]; then ok "$what: [$sec] \"$got\""; else fail "$what: [$sec] holds \"${got:-no $key}\", expected \"$key=$want\""; fi
  done
}

# A settings folder's state: names, sizes, times, modes and contents.
folder_state() {
  (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort)
}
# folder_contents dir [file]: the contents of every file, but for that one
# (a log that grows meanwhile).
folder_contents() {
  (cd "$1" && find . -path "./${2:-/}" -prune -o -type f -print0 | sort -z | xargs -0 sha1sum)
}
