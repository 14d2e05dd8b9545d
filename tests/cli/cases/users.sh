#!/usr/bin/env bash
# Bad users input through remoter-cli against remoter-sim: every refused upload or entry leaves the
# module's users and settings as they were; then the writes that are to work.
source "$(dirname "$0")/lib.sh"

start_sim big --hw 'BRM1L*#5' --users 12  # 1000 rows
start_sim small --hw 'BRM2L*#5' --users 3 # 20 rows

bom=$'\xEF\xBB\xBF'
brbu_line() { printf '%s;+3630111%04d;BR Remoter;False;True;True;False\r\n' "$1" "$2"; }
users_file() { # file, names...: a users file holding these names
  local file=$1 n=0
  shift
  { printf '%s' "$bom"; for name in "$@"; do brbu_line "$name" $((n++)); done; } > "$file"
}

: > "$work/empty.BRBU"
printf '%sSorszám;Telefonszám;Felhasználó;Kapu A/B;Master;0-24;Felvevő\r\n' "$bom" > "$work/header.CSV"
users_file "$work/angle.BRBU" "Kiss Anna" "Eve<master" "Nagy Bela"
users_file "$work/nfc.BRBU" "Anna" $'B\xC3\xA9la' "Tamas" $'Be\xCC\x81la'
users_file "$work/long.BRBU" "Anna" "$(printf 'n%.0s' {1..65})"
users_file "$work/twenty.BRBU" $(for i in $(seq 20); do echo "User$i"; done)
users_file "$work/nineteen.BRBU" $(for i in $(seq 19); do echo "User$i"; done)

bad_input "an empty .BRBU" big 4 'nothing written \(--allow-empty empties' users set "$work/empty.BRBU"
bad_input "a header-only .CSV" big 4 'holds no users' users set "$work/header.CSV"
bad_input "a name holding <" big 4 'line 2 skipped: the name holds "<"' users set "$work/angle.BRBU"
bad_input "two NFC-equal names" big 4 'line 4: the name .* is that of line 2 as well' users set "$work/nfc.BRBU"
bad_input "a 65-character name" big 4 'line 2 skipped: the name is longer than 24 characters' users set "$work/long.BRBU"
bad_input "more users than the module holds" small 4 '20 users are to be written; the module holds at most 19' \
  users set "$work/twenty.BRBU"
bad_input "a refused file's dry run" big 4 'cannot be loaded; nothing written \(--force writes the rest\)' \
  --dry-run users set "$work/angle.BRBU"
bad_input "a refused file's dry run, --force" big 4 'refused, nothing written' --dry-run --force users set "$work/nfc.BRBU"

bad_input "users add of a name that exists" big 4 'exists already; users modify' \
  users add "Nagy Anna" +36301234567
bad_input "users add of REMOTER" big 4 "REMOTER is the program's own row" users add REMOTER +3611
bad_input "users add of a name with ;" big 4 'the name holds ";"' users add "Kiss;Anna" +3611
bad_input "users add of a 25-character name" big 4 'longer than 24 characters' \
  users add "$(printf 'n%.0s' {1..25})" +3611
bad_input "users add of a bad phone number" big 4 'phone number is to be up to 16 characters of digits' \
  users add "Uj Ember" 06-30-123
bad_input "users add of a 17-digit phone number" big 4 'phone number is to be' users add "Uj Ember" 12345678901234567
bad_input "users add of a 25-character recorder" big 4 'recorder is longer than 24' \
  users add "Uj Ember" +3611 --recorder "$(printf 'r%.0s' {1..25})"
bad_input "users modify of REMOTER" big 4 "REMOTER is the program's own row" users modify REMOTER --phone 1
bad_input "users modify to the name REMOTER" big 4 "program's own row" users modify "Nagy Anna" --name REMOTER
bad_input "users modify to a name that exists" big 4 'exists already' users modify "Nagy Anna" --name "Tóth Réka"
bad_input "users modify with a bad phone number" big 4 'phone number' users modify "Nagy Anna" --phone +36x
bad_input "users modify of no such user" big 1 'no such user: Nobody' users modify Nobody --master
bad_input "users delete of REMOTER: refused, exit 1" big 1 \
  "users delete: refused: REMOTER is the program's own row, which is not changed by hand" users delete REMOTER

# What is to work.
others() { cli "$1" --quiet --raw users get | grep -v "^$2"; }
modify_changes_only_what_is_given() {
  others big "Nagy Anna" > "$work/others.before"
  cli big --quiet users modify "Nagy Anna" --phone +36209998888 &&
    [[ $(cli big --quiet --raw users get | grep -F "Nagy Anna;") == "Nagy Anna;+36209998888;master;0-24;A+B;REMOTER" ]] &&
    cli big --quiet users modify "Nagy Anna" --no-master --gate A &&
    [[ $(cli big --quiet --raw users get | grep -F "Nagy Anna;") == "Nagy Anna;+36209998888;-;0-24;A;REMOTER" ]] &&
    cli big --quiet users modify "Nagy Anna" --name "Nagy Anna Kata" --no-all-time &&
    [[ $(cli big --quiet --raw users get | grep -F "Nagy Anna") == "Nagy Anna Kata;+36209998888;-;period;A;REMOTER" ]] &&
    others big "Nagy Anna" | cmp -s - "$work/others.before"
}
check "users modify changes only what is given, a new name included" modify_changes_only_what_is_given
recorder_alone() {
  cli big users modify "Tóth Réka" --recorder Gondnok > "$work/out" 2>&1 &&
    grep -q 'nothing to send.*recorder' "$work/out"
}
check "users modify of the recorder alone says that nothing is sent" recorder_alone
add_records_the_program() {
  cli big --quiet users add "Uj Ember" +36301112222 --gate B &&
    [[ $(cli big --quiet --raw users get | grep -F "Uj Ember;") == "Uj Ember;+36301112222;-;period;B;BR Remoter" ]]
}
check "users add without --recorder records BR Remoter" add_records_the_program
valid_set() {
  cli small --quiet users set "$work/nineteen.BRBU" && cli small --quiet users get -o "$work/back.BRBU" &&
    cmp -s <(sort "$work/nineteen.BRBU") <(sort "$work/back.BRBU")
}
check "a valid users set of as many users as the module holds replaces them" valid_set
allow_empty() {
  cli small --quiet users set "$work/empty.BRBU" --allow-empty &&
    [[ -z $(cli small --quiet --raw users get) ]] && cli small --quiet --json users get | grep -qx "  \"users\": \[\]"
}
check "--allow-empty empties the module's user table" allow_empty
force_writes_the_rest() {
  { printf '%s' "$bom"; brbu_line "Kiss Anna" 1; brbu_line "$(printf 'n%.0s' {1..25})" 2; brbu_line "Nagy Bela" 3
  } > "$work/partly.BRBU"
  cli big users set --force "$work/partly.BRBU" > "$work/out" 2>&1 &&
    grep -q 'line 2 skipped: the name is longer than 24 characters' "$work/out" &&
    grep -q 'Lines of the file that will not be on the module (1): 2$' "$work/out" &&
    [[ $(cli big --quiet --raw users get | cut -d';' -f1 | tr '\n' ,) == "Kiss Anna,Nagy Bela," ]]
}
check "--force writes the rest of a file and names the lines left out" force_writes_the_rest

summary
