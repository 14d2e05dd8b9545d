#!/usr/bin/env bash
# What the program leaves on the disk: after a USB and a relay session that read and write the settings
# with the traffic log on, no log holds the access point's password, and every file and folder the
# program made is its owner's only. A log folder that cannot be written costs one warning.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
seed=$(dirname "${BASH_SOURCE[0]}")/../../../packaging/remoter.ini
data="$XDG_DATA_HOME/ORVA/Brenlo BASE"
out=$work/out
mkdir -p "$out" "$XDG_CONFIG_DIRS/ORVA/Brenlo BASE"
cp "$seed" "$XDG_CONFIG_DIRS/ORVA/Brenlo BASE/remoter.ini"

start_sim module --relay-port 0 --hw 'BRM1L*#5' --users 25 --events 40 --days 3
port=$(relay_port module)
relay() { "$bin/remoter-cli" --tcp "127.0.0.1:$port" --sim 89360000000000000001 "$@"; }
quietly() { "$@" > "$work/run.out" 2>&1 || { sed 's/^/    /' "$work/run.out"; return 1; }; }

seeded_without_traffic_log() {
  quietly cli module about && grep -qx 'Debug=0' "$data/remoter.ini" &&
    [[ $(stat -c %a "$data/remoter.ini") == 600 ]]
}
check "the first run copies the seed, owner-only and with the traffic log off" seeded_without_traffic_log
sed -i 's/^Debug=0/Debug=1/' "$data/remoter.ini"
touch "$data/Logs/20000101_remoter.log" "$data/Logs/20000101_module.log" "$data/Logs/20000101_notes.txt"
chmod 600 "$data/Logs/20000101_notes.txt" # not the program's: it stays

usb_session() {
  quietly cli module settings put GPRS:APN1.PW=Secret123 && quietly cli module --raw settings get &&
    grep -q 'GPRS:APN1.PW=Secret123' "$work/run.out" && quietly cli module settings get -o "$out/usb.BRBS" &&
    quietly cli module users get -o "$out/users.BRBU" && quietly cli module users get -o "$out/users.CSV" &&
    quietly cli module events --days 3 -o "$out/events.csv" && quietly cli module events --days 3 -o "$out/events.txt" &&
    quietly cli module events --days 3 -o "$out/events.xlsx" && quietly cli module backup "$out/backup/new"
}
relay_session() {
  quietly relay settings put GPRS:APN1.PW=Secret123 && quietly relay --raw settings get &&
    grep -q 'GPRS:APN1.PW=Secret123' "$work/run.out" && quietly relay settings get -o "$out/relay.BRBS"
}
check "settings read and written over USB, files exported" usb_session
check "settings read and written over the relay" relay_session

# The hexadecimal dumps of the USB frames spell the bytes out: no four letters of the password in a row.
hex_of_password_pieces() {
  local word=Secret123 i
  for ((i = 0; i + 4 <= ${#word}; i++)); do printf '%s' "${word:i:4}" | od -An -tx1 | tr -d ' \n' | tr a-f A-F; echo; done
}
no_password_in_logs() {
  local leaks
  leaks=$(grep -rl --exclude-dir=Backups 'Secret123' "$XDG_DATA_HOME")
  [[ -z $leaks ]] || { echo "    the password is in: $leaks"; return 1; }
  grep -h '_OutData = ' "$data"/Logs/*.log | tr -d ' ' > "$work/frames"
  ! grep -qF -f <(hex_of_password_pieces) "$work/frames" || { echo "    the password is in a frame dump"; return 1; }
}
password_field_logged_masked() {
  # The traffic was logged, with the field's value left out, in both directions and on both links.
  grep -q 'PROP => GPRS:APN1.PW=\*\*\*' "$data"/Logs/*_remoter.log &&
    grep -q 'res= GPRS:APN1.PW=\*\*\*' "$data"/Logs/*_remoter.log &&
    grep -q 'TCPClient.*GPRS:APN1.PW=\*\*\*' "$data"/Logs/*_remoter.log &&
    grep -q '_OutData = .*\*\*' "$data"/Logs/*_remoter.log
}
check "no file under the data folder holds the APN password" no_password_in_logs
check "the traffic log shows the password field masked" password_field_logged_masked

owner_only() {
  local loose
  loose=$(find "$XDG_DATA_HOME" "$out" -type f ! -perm 600 -printf '    %m %p\n'
    find "$XDG_DATA_HOME" "$out/backup" -type d ! -perm 700 -printf '    %m %p\n')
  [[ -z $loose ]] || { echo "    not owner-only:"; echo "$loose"; return 1; }
  [[ $(find "$out" -type f | wc -l) -eq 10 && -n $(ls "$data"/Logs/*_remoter.log) ]]
}
check "every file the program wrote is 0600, every folder it made 0700" owner_only
old_logs_deleted() {
  [[ ! -e "$data/Logs/20000101_remoter.log" && ! -e "$data/Logs/20000101_module.log" &&
    -e "$data/Logs/20000101_notes.txt" ]]
}
check "the program's own logs older than 30 days are deleted at start" old_logs_deleted

unwritable_log_folder() {
  local home=$work/blocked
  mkdir -p "$home/ORVA/Brenlo BASE"
  echo "a file where the log folder should be" > "$home/ORVA/Brenlo BASE/Logs"
  XDG_DATA_HOME=$home cli module --quiet users get > "$work/blocked.out" 2> "$work/blocked.err" || return 1
  [[ $(grep -c 'warning: the log folder .*Logs cannot be written' "$work/blocked.err") -eq 1 &&
    $(wc -l < "$work/blocked.err") -eq 1 && -s "$work/blocked.out" ]] ||
    { sed 's/^/    /' "$work/blocked.err"; return 1; }
}
check "a log folder that cannot be written gives one warning, and the command still works" unwritable_log_folder

summary
