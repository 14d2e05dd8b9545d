#!/usr/bin/env bash
# Bad settings inputs: values that break their rules (typed and in files), settings files that lack keys
# or hold none, unknown keys; and a file that lacks keys written with --force over the module's values.
source "$(dirname "$0")/lib.sh"
start_sim module --users 3

cli module --quiet settings get -o "$work/full.BRBS" || { echo "no settings file from the module"; exit 1; }
with_value() { # key, value, file: the module's settings file with one line changed
  sed "s|^\(\xef\xbb\xbf\)\{0,1\}$1=[^\r]*|\1$1=$2|" "$work/full.BRBS" > "$3"
  cmp -s "$work/full.BRBS" "$3" && { echo "the settings file has no line $1"; exit 1; }
  return 0
}
long_text=$(printf 'x%.0s' $(seq 81))

# key, a value that breaks its rule, the rule as a pattern
rules=(
  "GATE:CMOD.MOD|6|the control mode code is a whole number 0 to 5"
  "GATE:CMOD.Y|256|a mode parameter is a whole number 0 to 255"
  "GATE:CMOD.A|1.5|a mode parameter is a whole number 0 to 255"
  "GATE:IN2.SEN|255001|an input sensitivity is whole milliseconds 0 to 255000"
  "GATE:IN1.POL|no|a contact type is \"NO\" or \"NC\""
  "GATE:CMOD.S|2|continuous opening is \"0\" or \"1\""
  "GATE:IN3.SMS|$long_text|an SMS text is up to 80 characters"
  "GATE:SMAIL.VAL|$long_text|the e-mail address is up to 80 characters"
  "CALL:FWNR1.PN|36+301|a phone number is up to 16 digits with an optional leading \"\\+\", or empty"
  "SYS:CONF.SCID|+12345678901234567|a phone number is up to 16 digits"
)
for entry in "${rules[@]}"; do
  IFS='|' read -r key value rule <<< "$entry"
  bad_input "settings put $key breaks its rule: exit 2 naming key and rule" module 2 \
    "settings put: $key: $rule" settings put "$key=$value"
  with_value "$key" "$value" "$work/rule.BRBS"
  bad_input "a .BRBS whose $key breaks its rule: exit 4 naming file, key and rule" module 4 \
    "rule.BRBS: .*$key: $rule" --force settings set "$work/rule.BRBS"
done
bad_input "settings put SHEMA.BEGIN=7: exit 2 naming the rule" module 2 \
  "SHEMA.BEGIN: an hour is two digits 00 to 24" settings put SHEMA.BEGIN=7
bad_input "settings put SHEMA.END=25: exit 2 naming the rule" module 2 \
  "SHEMA.END: an hour is two digits 00 to 24" settings put SHEMA.END=25
with_value SCH.END 25 "$work/hour.BRBS"
bad_input "a .BRBS whose SCH.END is no hour: exit 4 naming the line" module 4 \
  "hour.BRBS: line 34 skipped: SCH.END is not an hour 00 to 24" settings set "$work/hour.BRBS"
jq_check() { # jq filter, arguments...: the JSON remoter-cli ARGUMENTS prints passes the filter
  local filter=$1
  shift
  cli module --quiet "$@" > "$work/json" 2> /dev/null
  jq -e "$filter" "$work/json" > /dev/null || { sed 's/^/    /' "$work/json"; return 1; }
}
check "a .BRBS with a bad line as JSON: the line in the failure" jq_check \
  '.error.lines == [{"line": 34, "reason": "SCH.END is not an hour 00 to 24"}]' --json settings set "$work/hour.BRBS"
bad_input "a good and a bad value together: nothing written" module 2 \
  "GATE:CMOD.MOD: the control mode code" settings put GATE:CMOD.Y=44 GATE:CMOD.MOD=9
bad_input "a key in lower case is checked under its own name" module 2 \
  "settings put: GATE:CMOD.MOD: the control mode code" settings put gate:cmod.mod=9

bad_input "an unknown key: exit 2 with the nearest keys" module 2 \
  "no setting GATE:CMOD.YY \(nearest: GATE:CMOD.Y(, [A-Z:.0-9]+){0,2}\)$" settings put GATE:CMOD.YY=5
bad_input "an unknown key in lower case: the nearest key first" module 2 \
  "no setting gate:in1.sns \(nearest: GATE:IN1.SMS" settings put gate:in1.sns=x
bad_input "settings put without =: exit 2" module 2 "not KEY=VALUE: GATE:CMOD.Y" settings put GATE:CMOD.Y

printf '\xEF\xBB\xBFGATE:CMOD.Y=9\r\n' > "$work/one.BRBS"
bad_input "a .BRBS with one key: exit 4 naming the 33 others" module 4 \
  "one.BRBS: the file lacks 33 of the settings: GATE:CMOD.MOD, GATE:CMOD.A, GATE:CMOD.B, GATE:CMOD.IT, GATE:CMOD.X, GATE:CMOD.Z, .*GATE:SMAIL.VAL, SCH.BGN, SCH.END$" \
  settings set "$work/one.BRBS"
bad_input "a .BRBS with one key: --force is offered" module 4 \
  "one.BRBS: --force keeps the module's values for the missing keys" settings set "$work/one.BRBS"
: > "$work/empty.BRBS"
bad_input "an empty .BRBS: no settings file, even with --force" module 4 \
  "empty.BRBS: the file holds no settings" --force settings set "$work/empty.BRBS"
printf '\xEF\xBB\xBF\r\n' > "$work/blank.BRBS"
bad_input "a .BRBS of a blank line: no settings file" module 4 \
  "blank.BRBS: the file holds no settings" settings set "$work/blank.BRBS"

# A Tovik data file whose access period ends at hour 30.
{
  head -c 64 /dev/zero
  printf '%-15s\x00\x01\x00\x02\x06\x1e' OPEN_TIME
  head -c 768 /dev/zero
} | head -c 768 > "$work/hours.TVD"
bad_input "a .TVD whose values break their rules: exit 4 naming the file" module 4 \
  "hours.TVD: " settings set "$work/hours.TVD"

# A file that lacks keys, written with --force: the missing keys keep the module's values.
partial_with_force() {
  cli module --quiet settings put GATE:CMOD.Y=77 "gate:in1.sms=Kapu nyitva" SHEMA.BEGIN=05 &&
    printf '\xEF\xBB\xBFGATE:CMOD.X=9\r\nGATE:IN2.POL=NC\r\nSCH.END=20\r\n' > "$work/partial.BRBS" &&
    cli module --quiet --force settings set "$work/partial.BRBS" &&
    cli module --quiet --raw settings get > "$work/kept" || return 1
  for line in GATE:CMOD.Y=77 "GATE:IN1.SMS=Kapu nyitva" SHEMA.BEGIN=05 GATE:CMOD.X=9 GATE:IN2.POL=NC \
    SHEMA.END=20 GATE:CMOD.MOD=1 GATE:IN1.POL=NO; do
    grep -qxF "$line" "$work/kept" || { echo "    missing: $line"; return 1; }
  done
}
check "--force on a .BRBS that lacks keys keeps the module's values for them" partial_with_force

summary
