# What a first run should monitor, worked out from /sys and /proc the way
# the program's own choice goes: the default route's interface (IPv4, lowest
# metric), else the first one that is up and not the loopback, else the
# first Ethernet row, else position 0. Wine lists the same interfaces in the
# same ascending ifindex order, so this holds for both programs.

# The interface names in ascending ifindex, one a line.
interfaces_by_index() {
  local d
  for d in /sys/class/net/*/; do
    [ -r "$d/ifindex" ] && echo "$(cat "$d/ifindex") $(basename "$d")"
  done | sort -n | cut -d' ' -f2
}

# The device of the IPv4 default route with the lowest metric; empty when
# there is none.
default_route_device() {
  awk 'NR > 1 && $2 == "00000000" && $8 == "00000000" {
         flags = 0; h = tolower($4)
         for (i = 1; i <= length(h); i++) flags = flags * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
         if (flags % 2 == 1 && int(flags / 512) % 2 == 0 && (best == "" || $7 + 0 < metric)) { best = $1; metric = $7 + 0 }
       } END { print best }' /proc/net/route 2>/dev/null
}

# Whether interface $1 passes traffic: administratively up and with a
# carrier (operstate "up" or "unknown", as the loopback and tunnels say).
interface_is_up() {
  local d=/sys/class/net/$1 flags
  flags=$(cat "$d/flags" 2>/dev/null || echo 0)
  [ $((flags & 1)) -eq 1 ] || return 1
  case "$(cat "$d/operstate" 2>/dev/null)" in down | lowerlayerdown | notpresent | dormant) return 1 ;; esac
}

# The position of the first run's choice in that list.
first_run_position() {
  local names route k
  mapfile -t names < <(interfaces_by_index)
  route=$(default_route_device)
  if [ -n "$route" ]; then
    for k in "${!names[@]}"; do [ "${names[$k]}" = "$route" ] && { echo "$k"; return; }; done
  fi
  for k in "${!names[@]}"; do
    [ "$(cat "/sys/class/net/${names[$k]}/type")" != 772 ] && interface_is_up "${names[$k]}" && { echo "$k"; return; }
  done
  for k in "${!names[@]}"; do
    [ "$(cat "/sys/class/net/${names[$k]}/type")" = 1 ] && [ ! -e "/sys/class/net/${names[$k]}/wireless" ] &&
      [ ! -e "/sys/class/net/${names[$k]}/phy80211" ] &&
      { echo "$k"; return; }
  done
  echo 0
}

# The name at position $1 of that list.
interface_at() { interfaces_by_index | sed -n "$(($1 + 1))p"; }
