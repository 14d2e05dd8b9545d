#!/usr/bin/env bash
# Messages that say what happened: each failure below is told as such, with its exit code, and the
# module keeps its users and settings.
source "$(dirname "$0")/lib.sh"

start_sim main --relay-port 0 --events 40 --days 5 --refuse-password 5678
start_sim lost --relay-port 0 --refuse-password 5678 --refuse-password 1234
start_sim held --silent-from 1
main_port=$(relay_port main)
lost_port=$(relay_port lost)
sim_id=89360000000000000001
relay() { # port, arguments...: remoter-cli through the relay of a simulator
  local port=$1
  shift
  "$bin/remoter-cli" --quiet --tcp "127.0.0.1:$port" --sim "$sim_id" "$@"
}
# The relay server may still hold the previous command's session for a moment on a slow machine: a
# login gets three tries a second apart.
logs_in() { # port [password [options...]]
  local port=$1 password=${2:-$REMOTER_PASSWORD} attempt
  shift $(($# < 2 ? $# : 2))
  for attempt in 1 2 3; do
    REMOTER_PASSWORD=$password relay "$port" "$@" info > /dev/null 2>&1 && return 0
    sleep 1
  done
  return 1
}
fails_to_log_in() { ! logs_in "$@"; }

# The password file.
bad_input "a missing password file: exit 4 naming it" main 4 "$work/no-password.txt: cannot read" \
  --password-file "$work/no-password.txt" info
printf '' > "$work/empty-password.txt"
bad_input "an empty password file: exit 4" main 4 "empty-password.txt: the password file holds no password" \
  --password-file "$work/empty-password.txt" info
printf '1234\r\n' > "$work/windows-password.txt"
check "a password file's CR LF is not part of the password" \
  logs_in "$main_port" 9999 --password-file "$work/windows-password.txt"

no_password_no_terminal() {
  env -u REMOTER_PASSWORD "$bin/remoter-cli" --tcp "127.0.0.1:$main_port" --sim "$sim_id" info \
    < /dev/null > "$work/out" 2>&1
  local got=$?
  [[ $got -eq 2 ]] &&
    grep -qE '^remoter-cli: no password given, .*--password-file FILE or in REMOTER_PASSWORD$' "$work/out" ||
    { echo "    exit $got"; sed 's/^/    /' "$work/out"; return 1; }
}
check "over the relay with no password and no terminal: exit 2, how to give one" no_password_no_terminal

# Connections the module cannot change.
bad_input "the relay's refusal of an unknown SIM: exit 3 at once, as such" main 3 \
  "the relay server does not know the SIM identifier 89360000000000000099" \
  --tcp "127.0.0.1:$main_port" --sim 89360000000000000099 --connect-timeout 60 info
bad_input "a report socket that does not exist is named" main 3 \
  "no module found: there is no report socket $work/none.sock" --usb-socket "$work/none.sock" --connect-timeout 1 info
# The held module's one client waits for an identification that never comes.
"$bin/remoter-cli" --usb-socket "$work/held.sock" --connect-timeout 60 info > /dev/null 2>&1 &
holder=$!
sleep 1
in_use() {
  cli held --connect-timeout 3 info > "$work/out" 2>&1
  local got=$?
  [[ $got -eq 3 ]] && grep -q "in use by another program" "$work/out" || { sed 's/^/    /' "$work/out"; false; }
}
check "a module held by another program: exit 3, in use" in_use
kill "$holder" 2> /dev/null

# Files the commands save.
bad_input "settings get -o of another kind: exit 2 listing .BRBS" main 2 "'settings get' saves .BRBS files" \
  settings get -o "$work/settings.CSV"
bad_input "users get -o of an unknown kind: exit 2 listing .BRBU and .CSV" main 2 "'users get' saves .BRBU, .CSV files" \
  users get -o "$work/users.txt"
bad_input "events -o of an unknown kind: exit 2 listing .csv .txt .xlsx" main 2 "'events' saves .csv, .txt, .xlsx files" \
  events -o "$work/events.BRBS"
check "no file was written for an unknown kind" test ! -e "$work/settings.CSV" -a ! -e "$work/users.txt" -a ! -e "$work/events.BRBS"

# The days of the events.
bad_input "events --from after --to: exit 2" main 2 "--from 2024-03-05 is after --to 2024-03-01" \
  events --from 2024-03-05 --to 2024-03-01
bad_input "events in 1999: exit 2" main 2 "outside the years 2000 to 2099" events --from 1999-12-31
bad_input "events in 2100: exit 2" main 2 "outside the years 2000 to 2099" events --to 2100-01-01
bad_input "events --days reaching before 2000: exit 2" main 2 "outside the years 2000 to 2099" events --days 20000
same_days() { # days: --days N gives the days from today - N to today
  cli main --json events --days "$1" > "$work/days.json" &&
    cli main --json events --from "$(date -u -d "$1 days ago" +%F)" --to "$(date -u +%F)" > "$work/range.json" &&
    cmp -s "$work/days.json" "$work/range.json"
}
check "events --days 0 are today's" same_days 0
check "events --days 3 are those from three days ago up to today" same_days 3
check "events --days 3 are more than today's" \
  test "$(cli main --json events --days 3 | grep -c '"time"')" -gt "$(cli main --json events --days 0 | grep -c '"time"')"

# The configuration file.
ini=$(cli main about | sed -n 's/^Configuration file: *\(.*remoter\.ini\).*/\1/p')
mkdir -p "$ini"
bad_input "a configuration file that is a folder: one clear line" main 0 "configuration file .*remoter.ini is not a file" info
check "... and only one" test "$(cli main info 2>&1 | grep -c 'configuration file')" -eq 1
rmdir "$ini"
printf '[UI]\nLanguage=\xff\xfe\n' > "$ini"
bad_input "a configuration file that is not UTF-8: one clear line" main 0 "remoter.ini is not UTF-8 text" info
rm -f "$ini"

# The password.
for password in 12a4 123 12345 "" "12 4"; do
  REMOTER_NEW_PASSWORD=$password bad_input "new password '$password': exit 2, nothing changed" main 2 \
    "a new password is four characters, each a digit 0 to 9 or \"\\+\"; nothing changed" password
done
bad_input "no new password and no terminal: exit 2" main 2 "set REMOTER_NEW_PASSWORD" password
asked_before_connecting() {
  REMOTER_NEW_PASSWORD=12 "$bin/remoter-cli" --usb-socket "$work/none.sock" --connect-timeout 1 password \
    > "$work/out" 2>&1 < /dev/null
  [[ $? -eq 2 ]] && grep -q "a new password is four characters" "$work/out" && ! grep -q "no connection" "$work/out" ||
    { sed 's/^/    /' "$work/out"; false; }
}
check "the new password is asked for before connecting" asked_before_connecting
check "the password is still the old one" logs_in "$main_port"
REMOTER_NEW_PASSWORD=5678 bad_input "a refused new row: the old one is back" main 1 \
  "module refused the new password row; the old one is back.*CHANGE_PASSWORD_REFUSED" password
check "the old password still logs in" logs_in "$main_port"
REMOTER_NEW_PASSWORD=5678 bad_input "a refused new row that takes the old one with it: how to recover" lost 1 \
  "holds no password row for the program.*over USB.*CHANGE_PASSWORD_ROW_LOST" password
check "without a row the old password logs in no more" fails_to_log_in "$lost_port"
check "over USB a new password can be set" env REMOTER_NEW_PASSWORD=4321 "$bin/remoter-cli" --quiet \
  --usb-socket "$work/lost.sock" password
check "and logs in" logs_in "$lost_port" 4321
on_terminal() { # first entry, second entry: the password command on a terminal
  printf '%s\n%s\n' "$1" "$2" > "$work/typed"
  script -qec "'$bin/remoter-cli' --quiet --usb-socket '$work/main.sock' password" /dev/null < "$work/typed" > "$work/out" 2>&1
}
two_entries_differ() {
  on_terminal 4444 4445
  [[ $? -eq 2 ]] && grep -q "the two entries differ; nothing changed" "$work/out"
}
check "on a terminal two different entries change nothing" two_entries_differ
check "... and the password is the old one" logs_in "$main_port"
check "on a terminal the password is asked twice" on_terminal 4444 4444
check "... and changed" logs_in "$main_port" 4444

# The simulator's user capacity.
sim_capacity() { # expected capacity, options...
  local capacity=$1
  shift
  timeout 10 "$bin/remoter-sim" --usb-socket "$work/capacity.sock" "$@" > "$work/out" 2>&1
  [[ $? -eq 2 ]] && grep -q "its capacity is $capacity users, the REMOTER row included, so at most $((capacity - 1))" "$work/out"
}
check "remoter-sim --users above a small module's capacity: exit 2 with it" sim_capacity 20 --users 20
check "remoter-sim --users above a large module's capacity: exit 2 with it" sim_capacity 1000 --hw 'BRM1L*#5' --users 1000
summary
