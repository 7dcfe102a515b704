# shellcheck shell=bash
# shellcheck disable=SC2034  # the layout's positions are read by the scripts that source this
# Sourced by the tests that drive the editor's window with real X input through xdotool (the
# Linux end-to-end test and the Windows editor's test under Wine) and by the screenshot script:
# bounded waits, for windows, conditions and redraws (these need ImageMagick), clicks at client
# coordinates, and where the layout puts what they click. Before `click`, the caller
# sets cx and cy to the screen position of the client area's top-left corner.

# The client area below the menu bar.
client_width=528
client_height=534

# Waits up to $2 (default 30) seconds for a visible window whose title matches $1; prints its id.
wait_window() {
  local id
  for _ in $(seq $((${2:-30} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}
# Waits up to 10 s for the shell condition $1.
wait_for() {
  for _ in $(seq 100); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# Waits up to 20 s for the process $1 to end.
wait_exit() {
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# Waits up to 10 s until the window $1 is drawn and settled: two captures of it 0.2 s apart are
# the same.
wait_still() {
  local before after
  before=$(mktemp --suffix=.png) after=$(mktemp --suffix=.png)
  import -window "$1" "$before" 2>/dev/null || true
  for _ in $(seq 50); do
    sleep 0.2
    import -window "$1" "$after" 2>/dev/null || true
    if [ "$(compare -metric AE "$before" "$after" null: 2>&1)" = 0 ]; then
      rm -f "$before" "$after"
      return 0
    fi
    mv "$after" "$before"
  done
  rm -f "$before" "$after"
  return 1
}
# Runs the command $2... and waits until the window $1 shows its effect: changed from how it
# looked before (up to 5 s) and then settled. Fails when nothing changed.
after_redraw() {
  local win=$1 before now changed=1
  shift
  before=$(mktemp --suffix=.png) now=$(mktemp --suffix=.png)
  import -window "$win" "$before" 2>/dev/null || true
  "$@"
  for _ in $(seq 50); do
    import -window "$win" "$now" 2>/dev/null || true
    if [ "$(compare -metric AE "$before" "$now" null: 2>&1)" != 0 ]; then
      changed=0
      break
    fi
    sleep 0.1
  done
  rm -f "$before" "$now"
  [ "$changed" = 0 ] && wait_still "$win"
}

# Clicks at the client coordinates $1, $2.
click() {
  xdotool mousemove --sync $((${cx:?} + $1)) $((${cy:?} + $2)) click 1
  sleep 0.4
}
# imgsave(i) lies in pfsaves (8,8) > picsave (8 + 72*col, 16 + 72*row) > image 64 x 64.
thumb_x() { echo $((8 + 8 + 72 * ($1 % 7))); }
thumb_y() { echo $((8 + 16 + 72 * ($1 / 7))); }
thumbnail() { click $(($(thumb_x "$1") + 32)) $(($(thumb_y "$1") + 32)); }
# The middle of txt(1): pfsavegame (8,256) > pfalg (8,16) > (64,40), 185 x 19.
objective=(180 322)
# The middle of cmdsave: pfsavegame (8,256) > (408,240), 97 x 25.
savebutton=(464 508)
# The middle of cmdloadback: pfsavegame (8,256) > (304,240), 97 x 25.
loadbackup=(356 508)
