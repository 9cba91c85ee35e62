# The popup menu from the strip's grip, for either program: opening it,
# closing it without a choice, choosing an entry by its mnemonic, and the
# check marks as drawn.
#   park_pointer: the pointer where it is not needed (PARK_X, PARK_Y; the
#     bottom right corner unless set), away from the strip, the dialogs, the
#     tray windows and the menus.
#   open_menu: a right press on the grip; sets MENU, MX MY MW MH (the menu's
#     window) and GX GY (where the pointer pressed).
#   menu_open, close_menu, menu_command KEY.
#   menu_marks: "entries marks1 ... marksN" from the last screenshot.
#   MENU_ROWS: the menu's entries from the top, by role; menu_row ROLE is
#     the position of one (from 1).
#   menu_row_ink ROLE...: the dark (text) pixels of those entries of the menu
#     at MX MY MW MH in the last screenshot, on one line; nothing unless the
#     menu shows every entry of MENU_ROWS.
#   expect_marks WHAT CHASE TRAY [LOGIN [FULLSCREEN]]: reports the open
#     menu's marks.

# The one place that lists the entries in their order.
MENU_ROWS="options interface history chase tray fullscreen login about end"
menu_row() { awk -v r="$1" '{for (i = 1; i <= NF; i++) if ($i == r) {print i; exit}}' <<<"$MENU_ROWS"; }
menu_row_count() { wc -w <<<"$MENU_ROWS" | tr -d ' '; }

park_pointer() { xdotool mousemove "${PARK_X:-1010}" "${PARK_Y:-755}"; }

open_menu() {
  park_pointer
  settled_strip || { fail "no strip to open the menu on"; return 1; }
  read -r GX GY <<<"$(point_in strip.grip "$SX" "$SY")"
  xdotool mousemove "$GX" "$GY"
  sleep 0.2
  menu_from_click
}
# menu_from_click: a right click where the pointer stands (on the grip),
# then until the popup menu shows; sets MENU and MX MY MW MH.
menu_from_click() {
  local before i w g
  before=$(visible_windows)
  xdotool click 3
  MENU=
  for i in $(seq 1 50); do
    for w in $(comm -13 <(echo "$before") <(visible_windows)); do
      g=$(geometry_of "$w")
      read -r MX MY MW MH <<<"$g"
      # Not a tool tip: the menu holds nine entries and four separators.
      if [ "${MW:-0}" -ge 100 ] && [ "${MH:-0}" -ge 80 ]; then MENU=$w; return 0; fi
    done
    sleep 0.1
  done
  fail "no popup menu after a right press on the grip at ($(pointer_at | tr ' ' ','))"
  return 1
}
menu_open() { [ -n "$MENU" ] && xwininfo -id "$MENU" 2>/dev/null | grep -q IsViewable; }
# Closes the menu without a choice. Escape does not reach Wine's menu while
# the X focus is on Wine's tray window; a click beside the menu then does.
close_menu() {
  local i
  xdotool key Escape
  for i in $(seq 1 10); do menu_open || return 0; sleep 0.1; done
  xdotool mousemove $((MX + MW + 40)) $((MY + MH + 40)) click 1
  for i in $(seq 1 30); do menu_open || { park_pointer; return 0; }; sleep 0.1; done
  fail "the popup menu stayed open"
}
# menu_command key: opens the menu and picks an entry by its mnemonic.
menu_command() {
  open_menu || return 1
  xdotool key "$1"
  local i
  for i in $(seq 1 30); do menu_open || { park_pointer; return 0; }; sleep 0.1; done
  fail "the menu stayed open after its key \"$1\""
  return 1
}

# The check marks as drawn. The menu's entries are the runs of rows with dark
# (text) pixels, one run for each. The text starts where the first entry's
# (which never carries a mark) does; a mark is dark pixels left of that.
# Prints "entries marks1 ... marksN", the dark pixels beside each entry.
menu_marks() {
  convert "$SHOT" -crop "${MW}x${MH}+${MX}+${MY}" +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' -v w="$MW" -v h="$MH" '
      NR > 1 && $1 >= 2 && $1 < w - 2 && $2 >= 2 && $2 < h - 2 && $3 < 110 { dark[$1, $2] = 1; row[$2]++ }
      END {
        n = 0; inband = 0
        for (y = 0; y < h; y++) {
          if (row[y] > 0 && !inband) { n++; top[n] = y; inband = 1 }
          if (row[y] == 0 && inband) { bottom[n] = y - 1; inband = 0 }
        }
        if (inband) bottom[n] = h - 1
        left = w
        for (y = top[1]; y <= bottom[1]; y++) for (x = 0; x < w; x++) if (dark[x, y] && x < left) left = x
        out = n
        for (k = 1; k <= n; k++) {
          c = 0
          for (y = top[k] - 2; y <= bottom[k] + 2; y++) for (x = 0; x < left - 2; x++) if (dark[x, y]) c++
          out = out " " c
        }
        print out
      }'
}

menu_row_ink() {
  local rows= role
  for role in "$@"; do rows="$rows $(menu_row "$role")"; done
  convert "$SHOT" -crop "${MW}x${MH}+${MX}+${MY}" +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' -v w="$MW" -v h="$MH" -v want="$rows" -v count="$(menu_row_count)" '
      NR > 1 && $1 >= 2 && $1 < w - 2 && $2 >= 2 && $2 < h - 2 && $3 < 110 { row[$2]++ }
      END {
        n = 0; inband = 0
        for (y = 0; y < h; y++) {
          if (row[y] > 0 && !inband) { n++; inband = 1 }
          if (row[y] == 0) inband = 0
          if (inband) ink[n] += row[y]
        }
        if (n != count) exit
        k = split(want, rows, " ")
        out = ""
        for (i = 1; i <= k; i++) out = out (i > 1 ? " " : "") ink[rows[i]]
        print out
      }'
}

# expect_marks what chase tray [login [fullscreen]]: each "on" or "off", as
# the open menu shows; "Start at login" is off and "Hide in full screen" on
# unless given.
expect_marks() {
  local what=$1 marks entries k want got i role count
  count=$(menu_row_count)
  # A menu just mapped may not have drawn all its rows yet.
  for i in $(seq 1 10); do
    screenshot menu
    marks=$(menu_marks)
    read -r entries _ <<<"$marks"
    [ "$entries" = "$count" ] && break
    sleep 0.1
  done
  if [ "$entries" != "$count" ]; then
    fail "$what: the menu shows $entries entries, expected $count (dark pixels beside them: $marks)"
    return 1
  fi
  read -r -a beside <<<"${marks#* }"
  for k in "Option options off" "Change network interface interface off" "History history off" \
    "Chase a active window chase $2" "Task tray icon tray $3" "Hide in full screen fullscreen ${5:-on}" \
    "Start at login login ${4:-off}" "About about off" "End end off"; do
    want=${k##* }
    k=${k% *}
    role=${k##* }
    k=${k% *}
    got=${beside[$(($(menu_row "$role") - 1))]}
    if [ "$want" = on ]; then
      [ "$got" -ge 6 ] && ok "$what: \"$k\" checked ($got mark pixels)" || fail "$what: \"$k\" shows no check mark ($got mark pixels)"
    else
      [ "$got" -le 2 ] && ok "$what: \"$k\" unchecked" || fail "$what: \"$k\" shows a mark ($got pixels), expected none"
    fi
  done
}
