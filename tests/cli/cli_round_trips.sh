#!/usr/bin/env bash
# Runs the built remoter-cli against remoter-sim over a report socket and over the relay, as a user would.
# Arguments: the folder of the built programs, the phone data key (32 hex digits).
set -u
bin=$1
phone_key=$2
work=$(mktemp -d)
export XDG_DATA_HOME=$work/home XDG_CONFIG_DIRS=$work/common
sims=()
trap 'kill "${sims[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
expect_exit() { # code, command...
  local code=$1; shift
  "$@" > "$work/out" 2> "$work/err"
  [[ $? -eq $code ]]
}

start_sim() { # name, options...: a simulated module on $work/NAME.sock, its output in $work/NAME.log
  local name=$1; shift
  "$bin/remoter-sim" --usb-socket "$work/$name.sock" "$@" > "$work/$name.log" 2>&1 &
  sims+=($!)
  for _ in $(seq 50); do
    [[ -S "$work/$name.sock" ]] && grep -q "remoter-sim:" "$work/$name.log" && break
    sleep 0.1
  done
}
start_sim module --relay-port 0 --hw 'BRM1L*#5' --users 25 --events 40 --days 3
for _ in $(seq 50); do
  grep -q "relay server on" "$work/module.log" && break
  sleep 0.1
done
port=$(sed -n 's/.*relay server on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/module.log")
usb() { "$bin/remoter-cli" --quiet --usb-socket "$work/module.sock" "$@"; }
relay() { "$bin/remoter-cli" --quiet --tcp "127.0.0.1:$port" --sim 89360000000000000001 "$@"; }
export REMOTER_PASSWORD=1234

settings_round_trip() {
  usb settings get -o "$work/a.BRBS" && usb settings set "$work/a.BRBS" && usb settings get -o "$work/b.BRBS" &&
    cmp -s "$work/a.BRBS" "$work/b.BRBS"
}
users_round_trip() {
  usb users get -o "$work/a.BRBU" && usb users set "$work/a.BRBU" && usb users get -o "$work/b.BRBU" &&
    cmp -s "$work/a.BRBU" "$work/b.BRBU"
}
csv_round_trip() {
  usb users get -o "$work/a.CSV" && usb users set "$work/a.CSV" && usb users get -o "$work/c.BRBU" &&
    cmp -s "$work/a.BRBU" "$work/c.BRBU"
}
relay_users() { relay users get -o "$work/r.BRBU" && cmp -s "$work/a.BRBU" "$work/r.BRBU"; }
relay_info() { relay info | grep -q 'Verdict: *accepted'; }
workbook() { usb events --days 3 -o "$work/e.xlsx" && [[ -s "$work/e.xlsx" ]]; }
wrong_password() {
  REMOTER_PASSWORD=9999 relay info > /dev/null 2> "$work/pw.err"
  [[ $? -eq 3 && $(wc -l < "$work/pw.err") -eq 1 ]] && grep -q 'wrong password' "$work/pw.err"
}
malformed_file() {
  printf 'GATE:CMOD.Y=9\r\nnot a setting\r\n' > "$work/bad.BRBS"
  usb settings set "$work/bad.BRBS" > /dev/null 2> "$work/bad.err"
  [[ $? -eq 4 ]] && grep -q 'line 2' "$work/bad.err" && usb --raw settings get | grep -q 'GATE:CMOD.Y=30'
}

check "settings get, set, get again give the same file" settings_round_trip
check "users get, set, get again give the same file" users_round_trip
check "a CSV export loads back as the same users" csv_round_trip
check "over the relay, users get sees the same users" relay_users
check "info over the relay" relay_info
check "events as an Excel workbook" workbook
check "a wrong password: exit 3 and one clear line" wrong_password
check "no module: exit 3" expect_exit 3 "$bin/remoter-cli" --usb-socket "$work/none.sock" --connect-timeout 1 info
check "a malformed file: exit 4 naming the line, nothing written" malformed_file

# Binary files of the older product, written byte by byte.
bytes() { printf "$@"; }
counted() { # text, element size: a length byte, the text, zeros up to the size
  printf "\\x$(printf %02x ${#1})%s" "$1"
  head -c $(($2 - 1 - ${#1})) /dev/zero
}
tovik_item() { # name, elements, element size; the data follow on stdout
  printf '%-15s\x00\x'"$(printf %02x "$2")"'\x00\x'"$(printf %02x "$3")" "$1"
}
tovik_file() {
  head -c 64 /dev/zero
  tovik_item OPEN_MODE 1 5; bytes '\x02\x05\x28\x03\x01'
  tovik_item OPEN_TIME 1 2; bytes '\x06\x16'
  tovik_item EVENT_SMS 4 81
  counted "Kapu nyitva" 81; counted "Kapu zarva" 81; counted "" 81; counted "Aramszunet" 81
  tovik_item PHONE_NUMBERS 4 17
  counted "+36301112222" 17; counted "" 17; counted "" 17; counted "06209998888" 17
}
tovik_import() {
  { tovik_file; head -c 768 /dev/zero; } | head -c 768 > "$work/old.TVD"
  usb settings put GATE:SMAIL.VAL=installer@example.com > /dev/null &&
    usb settings set "$work/old.TVD" && usb --raw settings get > "$work/tvd.out" &&
    for line in GATE:CMOD.MOD=3 GATE:CMOD.X=5 GATE:CMOD.Y=40 GATE:CMOD.Z=3 GATE:CMOD.S=1 SHEMA.BEGIN=06 \
      SHEMA.END=22 "GATE:IN2.SMS=Kapu zarva" GATE:ENR1.PN=+36301112222 GATE:ENR4.PN=06209998888 \
      GATE:ENR2.PN= GATE:SMAIL.VAL=installer@example.com; do
      grep -qxF "$line" "$work/tvd.out" || { echo "missing: $line"; return 1; }
    done
}
check "a Tovik data file goes over the module's settings" tovik_import

phone_record() { # flags, options, phone, name, recorder: one 64-byte record
  { printf "\\x$1\\x$2%s\\x00%s\\x00%s" "$3" "$4" "$5"; head -c 64 /dev/zero; } | head -c 64
}
phone_data_import() {
  {
    phone_record 01 05 +36301234567 "Kiss Anna" "Szomszed"
    phone_record ff 00 "" "" ""
    phone_record 00 02 06201112222 "Nagy Bela" ""
    for _ in $(seq 1021); do phone_record ff 00 "" "" ""; done
  } > "$work/phones.plain"
  openssl enc -aes-128-ecb -nopad -K "$phone_key" -in "$work/phones.plain" -out "$work/phones.BPD" &&
    usb users set "$work/phones.BPD" && usb --raw users get > "$work/bpd.out" &&
    [[ $(cat "$work/bpd.out") == "Kiss Anna;+36301234567;master;0-24;B;Szomszed
Nagy Bela;06201112222;-;period;A;BR Remoter" ]]
}
check "a phone data file replaces the module's users" phone_data_import
status_once() { usb --raw status > "$work/status.out" && grep -q '^IN1S=' "$work/status.out" && grep -q '^DTS=' "$work/status.out"; }
check "status prints the module's status records" status_once
settings_put() {
  usb --raw --dry-run settings put GATE:CMOD.Y=45 SHEMA.END=20 > "$work/put.dry" &&
    grep -qx '  GATE:CMOD.Y=45' "$work/put.dry" && grep -q 'sun=06:00-20:00' "$work/put.dry" &&
    usb --raw settings get | grep -qx 'GATE:CMOD.Y=40' &&
    usb settings put GATE:CMOD.Y=45 SHEMA.END=20 && usb --raw settings get > "$work/put.out" &&
    grep -qx 'GATE:CMOD.Y=45' "$work/put.out" && grep -qx 'SHEMA.END=20' "$work/put.out"
}
check "settings put: the dry run writes nothing, the put writes the keys" settings_put
users_add_delete() {
  usb --raw --dry-run users add "Teszt Elek" +36309990000 --master --gate B > "$work/add.dry" &&
    grep -q 'ADD .*<name=Teszt Elek>' "$work/add.dry" && ! usb --raw users get | grep -q '^Teszt Elek;' &&
    usb users add "Teszt Elek" +36309990000 --master --gate B --recorder Gondnok &&
    usb --raw users get | grep -qx 'Teszt Elek;+36309990000;master;period;B;Gondnok' &&
    usb users delete "Teszt Elek" && ! usb --raw users get | grep -q '^Teszt Elek;'
}
check "users add and delete, and an add's dry run" users_add_delete
check "deleting a user who is not there: exit 1" expect_exit 1 usb users delete "Nobody Here"
password_change() {
  REMOTER_NEW_PASSWORD=5678 relay password && REMOTER_PASSWORD=5678 relay info > /dev/null &&
    expect_exit 3 relay info && REMOTER_PASSWORD=5678 REMOTER_NEW_PASSWORD=1234 relay password && relay info > /dev/null
}
check "the password changes over the relay, and back" password_change
event_files() {
  usb events --days 3 -o "$work/e.csv" && usb events --days 3 -o "$work/e.txt" && usb --raw events --days 3 > "$work/e.out" &&
    usb --json events --days 3 > "$work/e.json" && [[ -s "$work/e.out" ]] &&
    [[ $(grep -c "^[0-9]*;" "$work/e.csv") -eq $(wc -l < "$work/e.out") ]] &&
    [[ $(grep -c '"classification"' "$work/e.json") -eq $(wc -l < "$work/e.out") ]] && [[ -s "$work/e.txt" ]]
}
check "events as CSV, text, JSON and lines agree" event_files
check "usage errors: exit 2" expect_exit 2 "$bin/remoter-cli" users add "Only Name"
clock() { usb clock | grep -q "Module clock: $(date -u +%Y-%m-%d) "; }
check "the module's clock is set to now" clock

start_sim old --hw BRM1
refused_firmware() {
  "$bin/remoter-cli" --usb-socket "$work/old.sock" info > /dev/null 2> "$work/old.err"
  [[ $? -eq 3 ]] && grep -q 'earlier version (4.x)' "$work/old.err"
}
check "a refused firmware generation: exit 3 with the reason" refused_firmware

start_sim unplug --hw 'BRM1L*#5' --users 400 --drop-after 10 --replug-ms 60000
unplug_mid_download() {
  echo "kept" > "$work/kept.BRBU"
  "$bin/remoter-cli" --quiet --usb-socket "$work/unplug.sock" users get -o "$work/kept.BRBU" > /dev/null 2>&1
  [[ $? -eq 1 ]] && [[ $(cat "$work/kept.BRBU") == kept ]]
}
check "an unplug mid-download: exit 1, the local file untouched" unplug_mid_download

start_sim slow --hw 'BRM1L*#5' --users 400 --latency-ms 300
interrupted() {
  "$bin/remoter-cli" --quiet --usb-socket "$work/slow.sock" users get > /dev/null 2> "$work/int.err" &
  local cli=$!
  sleep 2
  kill -INT $cli
  wait $cli
  [[ $? -eq 130 ]] && grep -q cancelled "$work/int.err"
}
check "Ctrl-C cancels the download and disconnects: exit 130" interrupted

start_sim silent --hw 'BRM1L*#5' --silent-from 1
silent_module() { # a module that never answers: the program ends within the time-out, every time
  local started ended
  for _ in 1 2 3; do
    started=$(date +%s%N)
    "$bin/remoter-cli" --usb-socket "$work/silent.sock" --connect-timeout 2 info > /dev/null 2> "$work/silent.err"
    [[ $? -eq 3 ]] || return 1
    ended=$(date +%s%N)
    grep -q 'the module was found but does not answer' "$work/silent.err" || return 1
    (((ended - started) / 1000000 < 5000)) || { echo "took $(((ended - started) / 1000000)) ms"; return 1; }
  done
}
check "a module that never answers: exit 3 within the time-out, saying so" silent_module

echo "$((23 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
