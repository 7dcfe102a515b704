# shellcheck shell=bash
# Sourced by the end-to-end tests that read the editor's window as a screen reader does: AT-SPI
# over D-Bus, read with gdbus. The caller runs a session bus (dbus-run-session) and sets
# XDG_RUNTIME_DIR; find_a11y_bus fills $a11y with the accessibility bus's address. Each object
# is named by "bus path", as a11y_children and a11y_find print it.

a11y=
# The accessibility bus, once it has started.
find_a11y_bus() {
  a11y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress 2>/dev/null | sed -E "s/^\('(.*)',\)$/\1/")
  [ -n "$a11y" ]
}
# Calls method $3 of accessible object $2 on bus name $1, with the arguments after it; prints
# nothing for an object that went away meanwhile.
a11y_call() {
  gdbus call --address "$a11y" --dest "$1" --object-path "$2" --method "$3" "${@:4}" \
    < /dev/null 2>/dev/null || true
}
# A text property ($3: Name or Description) of the accessible $1 $2.
a11y_text() {
  a11y_call "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible "$3" |
    sed -E "s/^\(<'(.*)'>,\)$/\1/"
}
# The role of the accessible $1 $2 in AT-SPI's words: "label", "combo box", "push button".
a11y_role() {
  a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetRoleName | sed -E "s/^\('(.*)',\)$/\1/"
}
# The text the accessible $1 $2 holds (a text box's): from 0 to the end, -1, which gdbus takes
# for an option unless told that the arguments begin.
a11y_get_text() {
  a11y_call "$1" "$2" org.a11y.atspi.Text.GetText -- 0 -1 | sed -E "s/^\('(.*)',\)$/\1/"
}
# The children of the accessible $1 $2, one "bus path" a line. gdbus names the type of the
# first one only: [(':1.0', objectpath '/a'), (':1.0', '/b')].
a11y_children() {
  a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetChildren |
    { grep -oE "\('[^']+', (objectpath )?'[^']+'\)" || true; } |
    sed -E "s/^\('([^']+)', (objectpath )?'([^']+)'\)$/\1 \3/"
}
# The names of the children of the accessible $1 $2, one a line.
a11y_child_names() {
  local bus path
  while read -r bus path; do a11y_text "$bus" "$path" Name; done < <(a11y_children "$1" "$2")
}
# Whether state $3 (its number in AT-SPI's list: 4 checked, 8 enabled, 24 sensitive) of the
# accessible $1 $2 is set; only the states of the first word (below 32) are asked for.
a11y_state() {
  local states
  states=$(a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetState |
    sed -nE 's/^\(\[uint32 ([0-9]+),.*/\1/p')
  [ -n "$states" ] && [ $((states & (1 << $3))) -ne 0 ]
}
a11y_checked() { a11y_state "$1" "$2" 4; }
a11y_sensitive() { a11y_state "$1" "$2" 24; }
# The objects the accessible $1 $2 is the label of (AT-SPI's relation LABEL_FOR, 1), one
# "bus path" a line.
a11y_label_for() {
  a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetRelationSet |
    sed -nE 's/.*\(uint32 1, \[([^]]*)\]\).*/\1/p' |
    { grep -oE "\('[^']+', (objectpath )?'[^']+'\)" || true; } |
    sed -E "s/^\('([^']+)', (objectpath )?'([^']+)'\)$/\1 \3/"
}
# Prints "bus path" of the first accessible of the editor whose name matches the regular
# expression $1, looking breadth first, below the accessible $2 $3 (default: the desktop).
a11y_find() {
  local queue next bus path name
  if [ $# -ge 3 ]; then
    queue=$(a11y_children "$2" "$3")
  else
    queue=$(a11y_children org.a11y.atspi.Registry /org/a11y/atspi/accessible/root)
  fi
  while [ -n "$queue" ]; do
    next=
    while read -r bus path; do
      name=$(a11y_text "$bus" "$path" Name)
      if [[ $name =~ $1 ]]; then
        echo "$bus $path"
        return 0
      fi
      next+=$(a11y_children "$bus" "$path")$'\n'
    done <<< "$queue"
    queue=$(grep -v '^$' <<< "$next" || true)
  done
  return 1
}
# Waits up to 2 s for the name of accessible $1 $2 to be $3.
name_becomes() {
  for _ in $(seq 20); do
    if [ "$(a11y_text "$1" "$2" Name)" = "$3" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}
# Clicks with the mouse in the middle of the accessible $1 $2, where it is on the screen.
a11y_click() {
  local x y w h
  read -r x y w h < <(a11y_call "$1" "$2" org.a11y.atspi.Component.GetExtents 0 |
    sed -E 's/^\(\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\),\)$/\1 \2 \3 \4/')
  [ -n "$h" ] || return 1
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
}
# Every accessible below $1 $2, breadth first, one "bus path<TAB>role<TAB>name" a line; the
# insides of menus and lists are left out (each object asked about costs three calls).
a11y_dump() {
  local queue next bus path role
  queue=$(a11y_children "$1" "$2")
  while [ -n "$queue" ]; do
    next=
    while read -r bus path; do
      role=$(a11y_role "$bus" "$path")
      printf '%s %s\t%s\t%s\n' "$bus" "$path" "$role" "$(a11y_text "$bus" "$path" Name)"
      case $role in
        "menu bar" | "popup menu" | list | "push button" | label | text | "check box") ;;
        *) next+=$(a11y_children "$bus" "$path")$'\n' ;;
      esac
    done <<< "$queue"
    queue=$(grep -v '^$' <<< "$next" || true)
  done
}
# From a dump ($1, a file), "bus path" of the first accessible of role $2 named exactly $3.
a11y_in_dump() {
  awk -F '\t' -v role="$2" -v name="$3" '$2 == role && $3 == name { print $1; exit }' "$1"
}
