#!/usr/bin/env bash
# Alt+S from anywhere on an X11 desktop: the demo program runs on a virtual X server without a window
# manager; with the keyboard on the root window (no window of the program has the focus) Alt+S shows the
# module state window. Skipped (77) without Xvfb or xdotool.
# Usage: global_hot_key.sh BIN_DIR
set -uo pipefail
bin=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
xvfb_pid=
gui_pid=
cleanup() {
  [[ -n $gui_pid ]] && kill "$gui_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cat "$work/gui.out"
  exit 1
}

display=":$((150 + $$ % 50))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_DATA_HOME=$work/user XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/common
folder="$XDG_DATA_HOME/ORVA/Brenlo BASE"
mkdir -p "$folder" "$XDG_CONFIG_DIRS"
printf '[USB]\nAuto=True\n[UI]\nLanguage=1038\n' >"$folder/remoter.ini"
env -u QT_QPA_PLATFORM "$bin/remoter" --demo >"$work/gui.out" 2>&1 &
gui_pid=$!

shown() { xdotool search --onlyvisible --name "^A modul állapota$" >/dev/null 2>&1; }
for _ in $(seq 100); do xdotool search --onlyvisible --name "Brenlo Remoter" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name "Brenlo Remoter" >/dev/null 2>&1 || fail "the main window did not come"
# The program takes its hot key before it shows its window, and the server keeps the order of requests.
shown && fail "the state window is up before Alt+S"
# Without a window manager the keyboard follows the pointer: off the program's windows it is the root's.
xdotool mousemove --sync 1279 1023
xdotool key alt+s
for _ in $(seq 50); do shown && break; sleep 0.1; done
shown || fail "Alt+S with the keyboard on the root window did not show the state window"
echo "PASS"
