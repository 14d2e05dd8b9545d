#!/usr/bin/env bash
# Backups before every write, and writes that end part-way: each write saves the module's data first
# under the private data folder and names the file; a write that fails or falls silent part-way says what
# it wrote and which backup puts the module back.
source "$(dirname "$0")/lib.sh"

backups="$XDG_DATA_HOME/ORVA/Brenlo BASE/Backups"
uid=SIM-0000-0001
module_options=(--users 15)

# The backup a run named on its output ($work/out), after checking where and how it is named.
named_backup() { # kind (settings or users)
  local path
  path=$(sed -n "s/^remoter-cli: backup of the module's $1: //p" "$work/out")
  local suffix=$([[ $1 == settings ]] && echo settings.BRBS || echo users.BRBU)
  [[ -f $path && $(dirname "$path") == "$backups/$uid" ]] || { echo "no backup file: '$path'"; return 1; }
  [[ $(basename "$path") =~ ^[0-9]{8}T[0-9]{6}Z(-[0-9]+)?-$suffix$ ]] || { echo "misnamed: $path"; return 1; }
  echo "$path"
}
backup_count() { find "$backups" -type f 2> /dev/null | wc -l; }

# The other users a write uploads: every phone number changed, a third of the users left out.
other_users() { # from, to
  awk 'NR % 3 != 0 { sub(/;\+36/, ";+3699"); print }' "$1" > "$2"
}

start_sim main "${module_options[@]}"

settings_put_backs_up() {
  cli main --quiet settings get -o "$work/settings-before.BRBS" &&
    cli main --quiet settings put GATE:CMOD.Y=41 > "$work/out" 2>&1 &&
    local path && path=$(named_backup settings) && cmp -s "$path" "$work/settings-before.BRBS"
}
settings_file_backs_up_what_the_module_held() {
  # The file is written without a read of its own first: the backup still holds the module's values.
  cli main --quiet settings get -o "$work/settings-before.BRBS" &&
    sed 's/^GATE:CMOD.Y=.*/GATE:CMOD.Y=42\r/' "$work/settings-before.BRBS" > "$work/changed.BRBS" &&
    cli main --quiet settings set "$work/changed.BRBS" > "$work/out" 2>&1 &&
    local path && path=$(named_backup settings) && cmp -s "$path" "$work/settings-before.BRBS" &&
    cli main --raw settings get | grep -q '^GATE:CMOD.Y=42$'
}
users_set_backs_up() {
  cli main --quiet users get -o "$work/users-before.BRBU" && other_users "$work/users-before.BRBU" "$work/other.BRBU" &&
    cli main users set "$work/other.BRBU" > "$work/out" 2>&1 &&
    local path && path=$(named_backup users) && cmp -s "$path" "$work/users-before.BRBU" &&
    cli main --quiet users set "$path" 2> /dev/null && cli main --quiet users get -o "$work/users-after.BRBU" &&
    cmp -s "$work/users-after.BRBU" "$work/users-before.BRBU"
}
users_add_and_delete_back_up() {
  cli main --quiet users get -o "$work/users-before.BRBU" &&
    cli main users add "Uj Elek" +36301112233 > "$work/out" 2>&1 && local path && path=$(named_backup users) &&
    cmp -s "$path" "$work/users-before.BRBU" && cli main users delete "Uj Elek" > "$work/out" 2>&1 &&
    path=$(named_backup users) && ! cmp -s "$path" "$work/users-before.BRBU"
}
no_backup_leaves_none() {
  local count
  count=$(backup_count)
  cli main --no-backup --quiet settings put GATE:CMOD.Y=43 > "$work/out" 2>&1 &&
    cli main --no-backup --quiet users add "Uj Elek" +36301112233 >> "$work/out" 2>&1 &&
    cli main --no-backup --quiet users delete "Uj Elek" >> "$work/out" 2>&1 &&
    [[ $(backup_count) -eq $count ]] && ! grep -q backup "$work/out"
}
private_folders() {
  [[ $(stat -c %a "$backups") == 700 && $(stat -c %a "$backups/$uid") == 700 ]]
}

check "settings put saves the module's settings first and names the file" settings_put_backs_up
check "settings set of a file saves what the module held, not the file" settings_file_backs_up_what_the_module_held
check "users set saves the module's users first; the backup puts them back" users_set_backs_up
check "users add and delete each save the users first" users_add_and_delete_back_up
check "--no-backup writes without a backup" no_backup_leaves_none
check "the backup folders are the owner's only" private_folders

# A write cut short: the request numbers of an upload are found on a probe module, then a module with
# the same seed fails or falls silent in the middle of the same upload.
start_sim seeded "${module_options[@]}"
cli seeded --quiet users get -o "$work/seeded.BRBU"
other_users "$work/seeded.BRBU" "$work/upload.BRBU"
start_sim probe "${module_options[@]}" --journal
cli probe --quiet users set "$work/upload.BRBU" 2> /dev/null
kill "${sims[-1]}" && wait "${sims[-1]}" 2> /dev/null
middle=$(grep 'USER::ADD' "$work/probe.log" | sed -n '6s/^remoter-sim: request \([0-9]*\) .*/\1/p')
[[ -n $middle ]] || { echo "the probe found no upload"; cat "$work/probe.log"; exit 1; }

fails_part_way() {
  # Every try of the sixth addition is refused (a status request may take one of the numbers).
  start_sim failing "${module_options[@]}" --error "$middle" --error $((middle + 1)) --error $((middle + 2))
  cli failing users set "$work/upload.BRBU" > "$work/out" 2>&1
  [[ $? -eq 1 ]] || { echo "exit $?"; return 1; }
  grep -qE 'the table was emptied and [0-9]+ of [0-9]+ users were added' "$work/out" || return 1
  local path
  path=$(named_backup users) && cmp -s "$path" "$work/seeded.BRBU" &&
    grep -qF "remoter-cli users set \"$path\"" "$work/out" &&
    cli failing --quiet users set "$path" 2> /dev/null && cli failing --quiet users get -o "$work/restored.BRBU" &&
    cmp -s "$work/restored.BRBU" "$work/seeded.BRBU"
}
falls_silent_part_way() {
  start_sim silent "${module_options[@]}" --silent-from "$middle"
  cli silent --timeout 2 users set "$work/upload.BRBU" > "$work/out" 2>&1
  [[ $? -eq 1 ]] && grep -q 'no answer from the module for 2 s' "$work/out" &&
    grep -qE 'the table was emptied and at least [0-9]+ of [0-9]+ users were added' "$work/out" &&
    local path && path=$(named_backup users) && grep -qF "remoter-cli users set \"$path\"" "$work/out"
}

check "an upload refused part-way says what it wrote and names its backup, which restores the module" \
  fails_part_way
check "a module silent part-way: cancelled after --timeout, saying so" falls_silent_part_way
if [[ $failures -gt 0 ]]; then sed 's/^/    /' "$work/out"; fi
summary
