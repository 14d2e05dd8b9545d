#!/usr/bin/env bash
# What the commands print: words by default and the module's forms with --raw, typed JSON for every
# command and every failure, one line after each write, and a dry run's diff against the module.
source "$(dirname "$0")/lib.sh"
command -v jq > /dev/null || { echo "jq is needed (scripts/setup installs it)"; exit 1; }
start_sim module --users 4 --events 20 --days 2
iso='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$'

# jq_true DESCRIPTION FILTER ARGUMENTS...: the JSON of remoter-cli ARGUMENTS passes the jq FILTER.
jq_true() {
  local what=$1 filter=$2
  shift 2
  cli module --quiet --json "$@" > "$work/json" 2> "$work/err"
  if jq -e --arg iso "$iso" "$filter" "$work/json" > /dev/null 2>&1; then
    pass "$what"
  else
    fail "$what"
    sed 's/^/    /' "$work/json" "$work/err" | head -30
  fi
}
jq_true "about: the folders and the languages" '.schema == 1 and (.configurationFileExists | type) == "boolean" and (.languages | length) > 0' about
jq_true "info: numbers as numbers" \
  '.schema == 1 and (.firmwareGeneration | type) == "number" and (.userCapacity | type) == "number"' info
jq_true "status: booleans, a number and an ISO time" \
  '.schema == 1 and all(.inputs[]; (.closed | type) == "boolean" and (.active | type) == "boolean") and
   all(.relays[]; (.on | type) == "boolean") and (.signal | type) == "number" and (.clock | test($iso))' status
jq_true "settings get: numbers, booleans and the mode's name" \
  '.schema == 1 and (.controlMode | type) == "number" and (.continuousOpening | type) == "boolean" and
   (.modeParameterY | type) == "number" and (.inputs[0].sensitivity | type) == "number" and
   (.controlModeName | type) == "string" and (.accessPeriod.begin | type) == "number"' settings get
jq_true "users get: the users under their name, flags as booleans" \
  '.schema == 1 and (.users | length) == 4 and all(.users[]; (.master | type) == "boolean")' users get
jq_true "events: every time in ISO 8601 with its offset" \
  '.schema == 1 and (.events | length) > 0 and all(.events[]; .time | test($iso))' events --days 2
jq_true "clock: the module's clock as an ISO time" '.schema == 1 and (.clock | test($iso))' clock
jq_true "list: the modules, may-open as a boolean" \
  '.schema == 1 and all(.modules[]; (.mayOpen | type) == "boolean")' list
jq_true "backup: one done line" '.schema == 1 and (.done | test("^backed up module "))' backup "$work/backup"
jq_true "restore --dry-run: the plan, with nothing to change" \
  '.schema == 1 and (.done | test("nothing to write$"))' --dry-run restore "$work/backup"
jq_true "a dry run as JSON: old and new typed" \
  '.dryRun == true and .settings == [{"key": "GATE:CMOD.Y", "name": "Mode parameter Y", "old": 30, "new": 44}]' \
  --dry-run settings put GATE:CMOD.Y=44
jq_true "a write as JSON says what it did" '.schema == 1 and .done == "wrote 1 setting"' settings put GATE:CMOD.Y=31

# status --watch --json: JSON Lines, each line a whole document; the status in the typed form of status
# --json, the stop by Ctrl-C on one line too.
watch_json_lines() {
  timeout -s INT 4 "$bin/remoter-cli" --usb-socket "$work/module.sock" --quiet --json status --watch \
    > "$work/watch" 2> /dev/null
  local lines status
  lines=$(wc -l < "$work/watch")
  status=$(jq -c 'select(has("inputs"))' "$work/watch" 2> /dev/null | wc -l)
  [[ $lines -ge 2 && $(jq -s length "$work/watch" 2> /dev/null) == "$lines" && $status -ge 1 ]] &&
    jq -s -e --arg iso "$iso" 'all(.[] | select(has("inputs")); .schema == 1 and (.signal | type) == "number" and
      all(.inputs[]; (.closed | type) == "boolean") and (.clock | test($iso)))' "$work/watch" > /dev/null &&
    [[ $(tail -1 "$work/watch" | jq -r .error.key) == interrupted ]] || { sed 's/^/    /' "$work/watch"; return 1; }
}
check "status --watch --json: one typed document a line" watch_json_lines

# Failures as JSON on standard output, with the message that standard error has too.
json_failure() { # description, exit, key, message pattern, arguments...
  local what=$1 code=$2 key=$3 pattern=$4
  shift 4
  "$bin/remoter-cli" --json "$@" > "$work/json" 2> "$work/err" < /dev/null
  local got=$?
  if [[ $got -eq $code ]] && [[ $(jq -s length "$work/json" 2> /dev/null) == 1 ]] &&
    jq -e --arg key "$key" --argjson code "$code" --arg pattern "$pattern" \
      '.schema == 1 and .error.key == $key and .error.exitCode == $code and (.error.message | test($pattern))' \
      "$work/json" > /dev/null 2>&1 && grep -qE "$pattern" "$work/err"; then
    pass "$what"
  else
    fail "$what: exit $got"
    sed 's/^/    /' "$work/json" "$work/err" | head -20
  fi
}
json_failure "no module: the failure as JSON, exit 3" 3 noConnection "no module found" \
  --usb-socket "$work/none.sock" --connect-timeout 1 info
json_failure "list with no module: only the failure, exit 3" 3 noConnection "no module on USB" \
  --usb-socket "$work/none.sock" list
json_failure "a usage error as JSON, exit 2" 2 usage "unknown command 'teleport'" teleport
json_failure "a refused write as JSON, exit 1" 1 failed "no such user: Nobody" \
  --usb-socket "$work/module.sock" users delete Nobody
json_failure "a bad value as JSON, exit 2" 2 usage "GATE:CMOD.Y: a mode parameter" \
  --usb-socket "$work/module.sock" settings put GATE:CMOD.Y=300

# The readable settings and status say what their JSON says.
readable_settings_match() {
  cli module --quiet settings put GATE:CMOD.MOD=4 GATE:IN2.POL=NC GATE:IN2.SEN=2500 &&
    cli module --quiet settings get > "$work/text" && cli module --quiet --json settings get > "$work/json" || return 1
  local mode y period sens
  mode=$(jq -r '.controlMode' "$work/json")
  y=$(jq -r '.modeParameterY' "$work/json")
  period=$(jq -r '"\(.accessPeriod.begin)-\(.accessPeriod.end)"' "$work/json")
  sens=$(jq -r '.inputs[1].sensitivity' "$work/json")
  grep -qx "Control mode: $mode (mode $((mode - 1)): .*)" "$work/text" &&
    grep -qx "Mode parameter Y: $y s" "$work/text" &&
    grep -qx "IN2: $(jq -r '.inputs[1].contact' "$work/json"), sensitivity $sens s, SMS .*" "$work/text" &&
    [[ $(sed -n 's/^Access period: 0*\([0-9]*\):00–0*\([0-9]*\):00$/\1-\2/p' "$work/text") == "$period" ]] &&
    ! grep -q '=' "$work/text"
}
check "the readable settings match their JSON, in words and units" readable_settings_match
readable_status_match() {
  cli module --quiet status > "$work/text" && cli module --quiet --json status > "$work/json" || return 1
  local i closed
  for i in 1 2 3 4; do
    closed=$(jq -r ".inputs[$((i - 1))].closed" "$work/json")
    grep -qE "^IN$i: +$([[ $closed == true ]] && echo closed || echo open) \($(jq -r ".inputs[$((i - 1))].contact" "$work/json")" \
      "$work/text" || return 1
  done
  grep -qE "^Relay 1: +$([[ $(jq -r '.relays[0].on' "$work/json") == true ]] && echo on || echo off)$" "$work/text" &&
    grep -qE "^Signal: +[▮▯]{4} $(jq -r '.signal' "$work/json")/4 " "$work/text" &&
    grep -qE "^Firmware: +$(jq -r '.firmware' "$work/json")$" "$work/text" &&
    grep -qE "^Clock: +$(jq -r '.clock' "$work/json" | cut -c1-10) [0-9:]{8} UTC$" "$work/text"
}
# The status is live: a record may change between the two runs, so one of three tries must agree.
status_matches_in_one_of_three() {
  readable_status_match || readable_status_match || readable_status_match
}
check "the readable status matches its JSON" status_matches_in_one_of_three
raw_forms() {
  cli module --quiet --raw settings get | grep -qx 'GATE:CMOD.Y=31' &&
    cli module --quiet --raw status | grep -q '^RFP=' && cli module --quiet --raw users get | grep -q ';'
}
check "--raw gives the module's key=value forms" raw_forms

# Tables: a header, aligned columns, no line wider than the terminal.
table_fits() { # columns, the header as a pattern
  COLUMNS=$1 cli module --quiet users get > "$work/table" || return 1
  head -1 "$work/table" | grep -qE "^$2$" &&
    [[ $(wc -l < "$work/table") -eq 5 ]] && [[ $(LC_ALL=C.UTF-8 wc -L < "$work/table") -le $1 ]]
}
check "the users table has a header and fits 80 columns" table_fits 80 'Name +Phone +Master +Time +Gate +Recorder'
check "the users table fits 40 columns, the widest cut" table_fits 40 'Name +Phone +Mast?… +Time +Gate +Reco?r?…'

events_table() {
  cli module --quiet events --days 2 > "$work/table" && cli module --quiet --json events --days 2 > "$work/json" &&
    head -1 "$work/table" | grep -qE '^Time +Phone +Name +Event$' &&
    [[ $(($(wc -l < "$work/table") - 1)) -eq $(jq '.events | length' "$work/json") ]]
}
check "events as a table, one row per event" events_table

# A dry run shows the change against the module, in words, and writes nothing.
bad_input "a settings dry run shows exactly the one change" module 0 \
  '^settings to change:$' --dry-run settings put GATE:CMOD.Y=45
cli module --quiet --dry-run settings put GATE:CMOD.Y=45 > "$work/dry"
check "the diff is that one line, old → new" \
  diff <(printf 'settings to change:\n  Mode parameter Y: 31 s → 45 s\n') "$work/dry"
cli module --quiet --dry-run settings put GATE:CMOD.Y=31 > "$work/dry"
check "a put of the module's own value: no change" grep -qx 'no setting would change' "$work/dry"
cli module --quiet users get -o "$work/users.BRBU"
first=$(cli module --quiet --raw users get | head -1 | cut -d';' -f1)
second=$(cli module --quiet --raw users get | sed -n 2p | cut -d';' -f1)
sed "s/^\(\xef\xbb\xbf\)\{0,1\}$first;[^;]*;/\1$first;+36991234567;/" "$work/users.BRBU" |
  grep -v "^$second;" > "$work/edited.BRBU"
printf 'Uj Ember;+36301112222;BR Remoter;False;False;False;True\r\n' >> "$work/edited.BRBU"
bad_input "a users dry run names who is added, changed and deleted" module 0 \
  "^add: +Uj Ember$" --dry-run users set "$work/edited.BRBU"
cli module --quiet --dry-run users set "$work/edited.BRBU" > "$work/dry"
check "the users diff: exactly one of each, by name, no protocol text" \
  diff <(printf 'add:    Uj Ember\nchange: %s\ndelete: %s\n' "$first" "$second") "$work/dry"

# The access point's password: masked in the readable and dry-run output, in clear with --show-secrets,
# and in the settings' JSON, which a script may need to carry it over.
cli module --quiet settings put GPRS:APN1.PW=Titok42 || fail "the APN password was not written"
secret_shown() { # yes or no, arguments...: whether the output of remoter-cli ARGUMENTS holds the password
  local want=$1
  shift
  cli module --quiet "$@" > "$work/secret" 2>&1 || { sed 's/^/    /' "$work/secret"; return 1; }
  if grep -q 'Titok4' "$work/secret"; then [[ $want == yes ]]; else [[ $want == no ]] && grep -q '\*\*\*\*' "$work/secret"; fi ||
    { sed 's/^/    /' "$work/secret"; return 1; }
}
check "settings get: the APN password masked" secret_shown no settings get
check "settings get --show-secrets: in clear" secret_shown yes --show-secrets settings get
check "settings get --json: in clear" secret_shown yes --json settings get
check "a dry run: masked, old and new" secret_shown no --dry-run settings put GPRS:APN1.PW=Titok43
check "a dry run as JSON: masked" secret_shown no --json --dry-run settings put GPRS:APN1.PW=Titok43
check "a raw dry run: masked" secret_shown no --raw --dry-run settings put GPRS:APN1.PW=Titok43
check "a dry run --show-secrets: in clear" secret_shown yes --show-secrets --dry-run settings put GPRS:APN1.PW=Titok43
cli module --quiet settings put GPRS:APN1.PW= || fail "the APN password was not cleared"

# Every successful write says what it did, in one line on standard output.
said() { # the line, arguments...
  local line=$1
  shift
  cli module "$@" > "$work/said" 2> /dev/null && [[ $(cat "$work/said") == "$line" ]] ||
    { sed 's/^/    /' "$work/said"; return 1; }
}
check "settings put: how many settings and the access period" \
  said "wrote 1 setting and the access period" settings put GATE:CMOD.Y=33 SHEMA.END=18
check "users add: the user added" said "added user Teszt Elek" users add "Teszt Elek" +36309990000
check "users modify: the user changed" said "changed user Teszt Elek" users modify "Teszt Elek" --gate B
check "users delete: the user deleted" said "deleted user Teszt Elek" users delete "Teszt Elek"
check "users set: how many users" said "replaced the module's users by the 4 users of $work/users.BRBU" \
  users set "$work/users.BRBU"
check "--quiet quiets standard error only: the line stays" \
  said "wrote 1 setting and the access period" --quiet settings put GATE:CMOD.Y=30 SHEMA.END=19
# -o: the file saved, in one line, and with --json its result object.
check "users get -o: the file saved" said "saved 4 users to $work/saved.BRBU" --quiet users get -o "$work/saved.BRBU"
check "settings get -o: the file saved" said "saved the module's settings to $work/saved.BRBS" \
  settings get -o "$work/saved.BRBS"
saved_json() { # arguments...: the -o FILE command's JSON names the file it saved
  cli module --quiet --json "$@" > "$work/said" 2> /dev/null &&
    jq -e --arg file "${@: -1}" '.schema == 1 and .file == $file and (.done | test("^saved .* to "))' \
      "$work/said" > /dev/null || { sed 's/^/    /' "$work/said"; return 1; }
}
check "users get -o --json: the result object" saved_json users get -o "$work/saved.CSV"
check "settings get -o --json: the result object" saved_json settings get -o "$work/saved2.BRBS"
check "events -o --json: the result object" saved_json events --days 2 -o "$work/saved.csv"

summary
