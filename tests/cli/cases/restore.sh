#!/usr/bin/env bash
# backup DIR and restore DIR: a module's settings and users saved into a folder and written back, onto
# the same module or an emptied one, through the checks of settings set and users set.
source "$(dirname "$0")/lib.sh"

uid=SIM-0000-0001
today=$(date -u +%F)
bk=$work/bk
start_sim main --users 15 --events 20 --days 3
cli main --quiet settings put GATE:CMOD.Y=41 > /dev/null 2>&1

b=$bk/${uid}_$today/${uid}_$today
backup_names_by_uid_and_date() {
  cli main backup "$bk" > "$work/out" 2>&1 &&
    [[ -s $b.BRBS && -s $b.BRBU && -s $b.xlsx ]] && [[ -z $(find "$bk" -name '.*') ]] &&
    grep -q "15 users and 20 events" "$work/out"
}
check "backup writes the settings, users and events into a folder named by the UID and the date" \
  backup_names_by_uid_and_date

start_sim empty
restore_onto_an_emptied_module() {
  module_state main "$work/main-state" && cli empty restore --yes "$bk" > "$work/out" 2>&1 &&
    module_state empty "$work/empty-state" && cmp -s "$work/main-state" "$work/empty-state" &&
    grep -q "restored 1 setting(s) and 15 user(s) added" "$work/out" || { cat "$work/out"; diff "$work/main-state" "$work/empty-state"; false; }
}
check "restore onto an emptied module gives back the same settings and users" restore_onto_an_emptied_module
nothing_left_to_restore() {
  cli empty restore "$bk" 2>&1 | grep -q "already: nothing to write"
}
check "a second restore finds nothing to write and asks nothing" nothing_left_to_restore

# The latest backup of the day wins; a folder of one other module's backups restores that module's.
latest_backup_is_restored() {
  cli main --quiet users add "Uj Elek" +36301112233 > /dev/null 2>&1 && cli main --quiet backup "$bk" > /dev/null 2>&1 &&
    [[ -s $bk/${uid}_$today-2/${uid}_$today-2.BRBU ]] && cli empty restore --dry-run "$bk" 2>&1 | grep -qx "  + Uj Elek"
}
check "a second backup of the day is numbered and restore takes it" latest_backup_is_restored
start_sim other --uid SIM-0000-0002
another_modules_backup() {
  cli other restore --dry-run "$bk" > "$work/out" 2>&1 && grep -q "$uid.* onto module SIM-0000-0002" "$work/out"
}
check "a folder of one other module's backups restores onto a replacement module" another_modules_backup

# Backups of the older form, files beside each other, are still read.
mkdir -p "$work/two" && cp "$b.BRBS" "$work/two/A_$today.BRBS" && cp "$b.BRBS" "$work/two/B_$today.BRBS"
mkdir -p "$work/none" "$work/bad-users" "$work/lacking"
cp "$b.BRBS" "$work/bad-users/${uid}_$today.BRBS"
sed '2s/^[^;]*;/;/' "$b.BRBU" > "$work/bad-users/${uid}_$today.BRBU"
grep -v '^GATE:CMOD.Y=' "$b.BRBS" > "$work/lacking/${uid}_$today.BRBS"
cp "$b.BRBU" "$work/lacking/"
# Backups that lack a part: a folder without its users, older files without the settings.
mkdir -p "$work/no-users/${uid}_$today" "$work/no-settings"
cp "$b.BRBS" "$b.xlsx" "$work/no-users/${uid}_$today/"
cp "$b.BRBU" "$work/no-settings/${uid}_$today.BRBU"
: > "$work/a-file"
cli empty --quiet settings put GATE:CMOD.Y=33 > /dev/null 2>&1

bad_input "restore off a terminal without --yes asks nothing and writes nothing" empty 2 "not confirmed, nothing written .--yes" restore "$bk"
bad_input "restore --dry-run shows the diff and writes nothing" empty 0 "GATE:CMOD.Y: 33 → 41" restore --dry-run "$bk"
bad_input "a folder without a backup" empty 4 "holds no backup" restore "$work/none"
bad_input "a folder that is not there" empty 4 "is no folder" restore "$work/missing"
bad_input "a folder of several other modules' backups" empty 4 "several others: A, B" restore "$work/two"
bad_input "a backup with a bad user writes neither the users nor the settings" empty 4 "cannot be loaded; nothing written" restore --yes "$work/bad-users"
bad_input "a backup folder without its users is no backup" empty 4 "${uid}_$today lacks its users \(\.BRBU\), so it is no whole backup; nothing written" restore --yes "$work/no-users"
bad_input "an older backup without its settings is no backup" empty 4 "lacks its settings \(\.BRBS\), so it is no whole backup" restore --yes "$work/no-settings"
bad_input "a settings backup that lacks a key" empty 4 "--force keeps the module's values" restore --yes "$work/lacking"
bad_input "backup into a file" empty 4 "cannot be made a folder" backup "$work/a-file"
bad_input "backup of more days than the module's years" empty 2 "reaches outside the years" backup --days 99999 "$work/bk2"
bad_input "--yes goes with restore only" empty 2 "--yes does not go with 'backup'" backup --yes "$work/bk2"

# A backup cut short (the module falls silent when the events are read, after the settings and the users
# were saved) leaves nothing that restore would take for a backup. The request that reads the events is
# found on a probe module.
start_sim probe --users 15 --events 20 --days 3 --journal
cli probe --quiet backup "$work/probe-bk" > /dev/null 2>&1
kill "${sims[-1]}" && wait "${sims[-1]}" 2> /dev/null
events=$(grep -m1 ' on channel 6: LOG::' "$work/probe.log" | sed 's/^remoter-sim: request \([0-9]*\) .*/\1/')
[[ -n $events ]] || { echo "the probe read no events"; cat "$work/probe.log"; exit 1; }
start_sim cut --users 15 --events 20 --days 3 --silent-from "$events"
cut_short_backup_leaves_none() {
  mkdir -p "$work/cut"
  cli cut --timeout 2 backup "$work/cut" > "$work/out" 2>&1
  [[ $? -ne 0 ]] && grep -q "backup: not complete, so none is kept in $work/cut" "$work/out" &&
    [[ -z $(ls -A "$work/cut") ]] || { sed 's/^/    /' "$work/out"; ls -lA "$work/cut"; false; }
}
check "a backup cut short leaves nothing in the folder" cut_short_backup_leaves_none
start_sim after-cut
bad_input "restore after a backup cut short finds no backup" after-cut 4 "holds no backup" restore --yes "$work/cut"
summary
