# Where the programs' controls are. The layout tool (tests/tools/hemu_layout.cpp)
# prints them, in client-area pixels at 96 dpi, from the window descriptions
# the core builds; the tests name a control by its role here and never by a
# number taken from a layout.

# The controls the tests use: "role WINDOW CONTROL", the window and the
# control in the layouts' own names. The one place where a test spells
# those names.
LAYOUT_NAMES="
strip.grip            strip    grip
options.ok            options  okButton
options.cancel        options  cancelButton
options.send_scale    options  sendScale
options.kbyte         options  unitKByte
options.kbps          options  unitKbps
options.interval      options  intervalList
options.average       options  averageSlots
options.base_colour   options  backgroundColour
options.receive_scale options  receiveScale
options.receive_colour options receiveColour
options.send_colour   options  sendColour
options.cpu_colour    options  cpuColour
options.text_colour   options  textColour
options.memory_colour options  memoryColour
options.offset_x      options  offsetX
options.offset_y      options  offsetY
options.offset_x_value options offsetXValue
options.offset_y_value options offsetYValue
options.memory_caption options memoryColourCaption
options.sent_caption  options  sendScaleCaption
options.base_caption  options  backgroundColourCaption
options.colours_frame options  colourFrame
chooser.ok            chooser  okButton
about.ok              about    okButton
about.path            about    settingsPath
history.memory        history  graph.memory
history.cpu           history  graph.cpu
history.send          history  graph.send
history.receive       history  graph.receive
history.readout       history  readout
history.span_day      history  span.oneDay
history2x.memory      history@192 graph.memory
history2x.cpu         history@192 graph.cpu
history2x.send        history@192 graph.send
history2x.receive     history@192 graph.receive
history2x.readout     history@192 readout
history2x.span_day    history@192 span.oneDay
"
# layout_name role: "WINDOW CONTROL", or nothing for a role not listed.
layout_name() { awk -v r="$1" '$1 == r {print $2, $3; exit}' <<<"$LAYOUT_NAMES"; }
layout_roles() { awk 'NF {print $1}' <<<"$LAYOUT_NAMES"; }

# The layout tool beside a program, as the builds put it.
layout_tool_beside() {
  case $1 in
    *.exe) echo "$(dirname "$1")/hemu_layout.exe" ;;
    *) echo "$(dirname "$1")/hemu_layout" ;;
  esac
}

# program_arguments linux|win32 PROGRAM [LAYOUT_TOOL]: the arguments of a
# test that runs on either program. Sets KIND, EXE (the whole path) and
# LAYOUT_TOOL (the one beside the program unless given); usage and status
# 2, or status 1 for a program that is not there.
program_arguments() {
  KIND=${1:-}
  case "$KIND" in
    linux | win32) ;;
    *) echo "usage: $0 linux path/to/hemu [layout tool] | win32 path/to/hemu.exe [layout tool]" >&2; exit 2 ;;
  esac
  [ -n "${2:-}" ] || { echo "usage: $0 $KIND path/to/program [layout tool]" >&2; exit 2; }
  EXE=$(readlink -f "$2")
  [ -f "$EXE" ] || { echo "FAIL: no program at $EXE" >&2; exit 1; }
  LAYOUT_TOOL=${3:-$(layout_tool_beside "$EXE")}
}

# layout_load tool: runs the layout tool once (a Windows build under Wine,
# in the prefix prog_init chose) and keeps its table in LAYOUT_FILE. Fails
# when the tool does not run or a role above names nothing it prints.
LAYOUT_FILE=
layout_load() {
  local tool=$1 role missing=
  LAYOUT_FILE=$XSESSION_DIR/layout.txt
  if [ ! -f "$tool" ]; then
    echo "no layout tool at '$tool'" >&2
    return 1
  fi
  case $tool in
    *.exe) wine "$tool" ;;
    *) "$tool" ;;
  esac 2>"$XSESSION_DIR/layout.err" | tr -d '\r' >"$LAYOUT_FILE" || true
  for role in $(layout_roles); do
    [ -n "$(layout_row "$role")" ] || missing="$missing $role ($(layout_name "$role"))"
  done
  if [ -n "$missing" ]; then
    echo "the layout tool $tool printed no place for:$missing" >&2
    cat "$XSESSION_DIR/layout.err" >&2
    return 1
  fi
}

# The Linux program lays its dialogs out for the desktop's font and reports
# where their controls stand, in the layout tool's form, to PLACES_FILE
# (prog_init names it to the program). Its last line for a control is from
# the dialog shown last.
PLACES_FILE=

# The line for a role: "control|element WINDOW NAME X Y W H", from the
# program's report where it has one, else from the layout tool's.
layout_row() {
  local window name row=
  read -r window name <<<"$(layout_name "$1")"
  [ -n "$name" ] || return 0
  if [ -n "$PLACES_FILE" ] && [ -f "$PLACES_FILE" ]; then
    row=$(awk -v w="$window" -v n="$name" '$1 == "control" && $2 == w && $3 == n {r = $0} END {if (r != "") print r}' \
      "$PLACES_FILE")
  fi
  if [ -n "$row" ]; then echo "$row"; return 0; fi
  awk -v w="$window" -v n="$name" '($1 == "control" || $1 == "element") && $2 == w && $3 == n {print; exit}' \
    "$LAYOUT_FILE"
}

# reported_size WINDOW: "W H", the client size the program last reported
# for that dialog; nothing without a report.
reported_size() {
  [ -n "$PLACES_FILE" ] && [ -f "$PLACES_FILE" ] || return 0
  awk -v w="$1" '$1 == "window" && $2 == w {r = $3 " " $4} END {if (r != "") print r}' "$PLACES_FILE"
}

# drawn_faults WINDOW [FILE]: from the last report of that dialog, one line
# per fault: a control that draws outside its own box or the dialog, and
# two controls that draw over each other. Nothing when all is well.
drawn_faults() {
  local file=${2:-$PLACES_FILE}
  awk -v win="$1" '
    $1 == "window" && $2 == win { n = 0; W = $3; H = $4; delete name; next }
    $1 == "control" && $2 == win && $9 == "shown" && $10 != "drawn=-" {
      split(substr($10, 7), a, ",")
      n++; name[n] = $3; x[n] = a[1]; y[n] = a[2]; w[n] = a[3]; h[n] = a[4]
      bx[n] = $4; by[n] = $5; bw[n] = $6; bh[n] = $7
    }
    END {
      for (i = 1; i <= n; i++) {
        if (x[i] < bx[i] || y[i] < by[i] || x[i] + w[i] > bx[i] + bw[i] || y[i] + h[i] > by[i] + bh[i])
          printf "%s draws at %d,%d %dx%d, outside its box %d,%d %dx%d\n", name[i], x[i], y[i], w[i], h[i], bx[i], by[i], bw[i], bh[i]
        if (x[i] < 0 || y[i] < 0 || x[i] + w[i] > W || y[i] + h[i] > H)
          printf "%s draws at %d,%d %dx%d, outside the dialog of %dx%d\n", name[i], x[i], y[i], w[i], h[i], W, H
        for (j = i + 1; j <= n; j++)
          if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i])
            printf "%s and %s draw over each other\n", name[i], name[j]
      }
    }' "$file"
}

# control_rect role: "x y w h" in client pixels of its window.
control_rect() { layout_row "$1" | awk '{print $4, $5, $6, $7}'; }

# control_region role [spot]: "x y w h" of a spot of the control; "caption",
# for a frame, is where its caption stands on the top edge.
control_region() {
  local x y w h
  read -r x y w h <<<"$(control_rect "$1")"
  case ${2:-whole} in
    whole) echo "$x $y $w $h" ;;
    caption) echo "$((x + 4)) $y 56 14" ;;
  esac
}

# control_point role [spot]: "x y" in client pixels. Spots: centre (the
# default); indicator, an option button's check circle at its left end; up,
# the upper arrow of a scroll bar.
control_point() {
  local x y w h
  read -r x y w h <<<"$(control_rect "$1")"
  case ${2:-centre} in
    centre) echo "$((x + w / 2)) $((y + h / 2))" ;;
    indicator) echo "$((x + 6)) $((y + h / 2))" ;;
    up) echo "$((x + w / 2)) $((y + 4))" ;;
  esac
}

# point_in role x0 y0 [spot]: the screen point of a control whose window's
# client area starts at (x0, y0).
point_in() {
  local px py
  read -r px py <<<"$(control_point "$1" "${4:-centre}")"
  echo "$(($2 + px)) $(($3 + py))"
}

# client_origin window role: the screen corner of the client area of the
# X window showing the role's window. A tool window's frame may lie inside
# its X window.
client_origin() {
  local x y ox=0 oy=0 window
  read -r x y _ _ <<<"$(geometry_of "$1")"
  read -r window _ <<<"$(layout_name "$2")"
  if awk -v w="$window" '$1 == "window" && $2 == w && / toolframe/ {f = 1} END {exit !f}' "$LAYOUT_FILE"; then
    read -r ox oy <<<"$(tool_client_offset)"
  fi
  echo "$((${x:-0} + ox)) $((${y:-0} + oy))"
}

# control_at window role [spot]: the screen point of a control in that X window.
control_at() {
  local x0 y0
  read -r x0 y0 <<<"$(client_origin "$1" "$2")"
  point_in "$2" "$x0" "$y0" "${3:-centre}"
}

# click_control window role [spot]: a left click there.
click_control() {
  local x y
  read -r x y <<<"$(control_at "$1" "$2" "${3:-centre}")"
  xdotool mousemove "$x" "$y" click 1
}
