#!/usr/bin/env bash
# The windows program as a user starts it, against remoter-sim on a report socket: it connects by itself
# and downloads the settings; after the simulator drops the link and plugs it in again, it connects and
# downloads again; SIGTERM closes the window and ends the process. The simulator's trace tells how far the
# program has come; the program's log, written in full as it ends, tells what the program made of it.
# Usage: gui_against_simulator.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
sim_pid=
gui_pid=
cleanup() {
  [[ -n $gui_pid ]] && kill "$gui_pid" 2>/dev/null
  [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cat "$work"/user/ORVA/*/Logs/*_remoter.log 2>/dev/null | tail -40
  exit 1
}

export XDG_DATA_HOME=$work/user XDG_CONFIG_DIRS=$work/common
folder="$XDG_DATA_HOME/ORVA/Brenlo BASE"
mkdir -p "$folder" "$XDG_CONFIG_DIRS"
printf '[USB]\nAuto=True\n[Logging]\nInfo=1\nWarning=1\nError=1\nDebug=0\nEvent=1\nStatus=0\n' >"$folder/remoter.ini"

# Requests 5 to 38 are the first download (the 32 properties and the schedule); the link drops after it.
"$bin/remoter-sim" --trace --usb-socket "$work/module.sock" --drop-after 38 --replug-ms 500 >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [[ -S $work/module.sock ]] && break; sleep 0.05; done
[[ -S $work/module.sock ]] || fail "the simulator's socket did not come"

REMOTER_HID_SOCKET=$work/module.sock QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/remoter" >"$work/gui.out" 2>&1 &
gui_pid=$!

# What the module was asked: each connection begins with its identification, each settings download ends
# with the schedule's rows. grep -c prints 0 itself when nothing matches.
identifications() { grep -c "PROP => Version:HW_Description?" "$work/sim.out" || true; }
schedules() { grep -c "SCHEMAS::<name=DEFAULT>::\[+0" "$work/sim.out" || true; }
wait_for() { # what, count, seconds
  for _ in $(seq $(($3 * 20))); do
    [[ $($1) -ge $2 ]] && return 0
    kill -0 "$gui_pid" 2>/dev/null || fail "the program ended early"
    sleep 0.05
  done
  return 1
}
wait_for schedules 1 30 || fail "no settings download after the automatic connection"
wait_for identifications 2 30 || fail "no new connection after the link came back"
wait_for schedules 2 30 || fail "no settings download after the reconnection"
# The window takes the last answer in on its next status pass, 100 ms apart; a second is ample.
sleep 1

start=$(date +%s%N)
kill -TERM "$gui_pid"
for _ in $(seq 200); do kill -0 "$gui_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$gui_pid" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$gui_pid"
code=$?
gui_pid=
echo "closed in $((($(date +%s%N) - start) / 1000000)) ms, exit code $code"
[[ $code -eq 0 ]] || fail "exit code $code"
log() { cat "$folder"/Logs/*_remoter.log 2>/dev/null; }
[[ $(log | grep -c "Settings downloaded.") -ge 2 ]] || fail "not two settings downloads handed to the window"
[[ $(log | grep -c "| ReConnected") -ge 2 ]] || fail "not two connections"
log | grep -q "| ReDisconnected" || fail "the drop was not noticed"
log | grep -q "Destroy (ConnectionManager)" || fail "the managers were not shut down"
echo "PASS"
