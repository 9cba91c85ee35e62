# Sourced by every GUI test: the virtual display and the helpers the tests
# share. Each file says what it holds:
#   lib/report.sh    ok, fail, skip, step and the summary that sets the exit status
#   lib/x11.sh       windows by title or class, places, map states, the active
#                    window, test windows, screenshots
#   lib/settings.sh  the settings file: reading entries, writing a file, folder states
#   lib/program.sh   the Linux and the Windows program behind one set of functions
#   lib/controls.sh  where the programs' controls are, from the layout tool
#   lib/menu.sh      the popup menu from the grip: open, close, choose, marks
GUI_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xsession.sh
source "$GUI_DIR/xsession.sh"
for gui_part in report x11 settings program controls menu; do
  # shellcheck disable=SC1090
  source "$GUI_DIR/lib/$gui_part.sh"
done
unset gui_part
