#!/usr/bin/env bash
# backup DIR and restore DIR: a module's settings and users saved into a folder and written back, onto
# the same module or an emptied one, through the checks of settings set and users set.
source "$(dirname "$0")/lib.sh"

uid=SIM-0000-0001
today=$(date -u +%F)
bk=$work/bk
start_sim main --users 15 --events 20 --days 3
cli main --quiet settings put GATE:CMOD.Y=41 > /dev/null 2>&1

backup_names_by_uid_and_date() {
  cli main backup "$bk" > "$work/out" 2>&1 &&
    [[ -s $bk/${uid}_$today.BRBS && -s $bk/${uid}_$today.BRBU && -s $bk/${uid}_$today.xlsx ]] &&
    grep -q "15 users and 20 events" "$work/out"
}
check "backup writes the settings, users and events named by the UID and the date" backup_names_by_uid_and_date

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
    [[ -s $bk/${uid}_$today-2.BRBU ]] && cli empty restore --dry-run "$bk" 2>&1 | grep -qx "  + Uj Elek"
}
check "a second backup of the day is numbered and restore takes it" latest_backup_is_restored
start_sim other --uid SIM-0000-0002
another_modules_backup() {
  cli other restore --dry-run "$bk" > "$work/out" 2>&1 && grep -q "$uid.* onto module SIM-0000-0002" "$work/out"
}
check "a folder of one other module's backups restores onto a replacement module" another_modules_backup

mkdir -p "$work/two" && cp "$bk/${uid}_$today.BRBS" "$work/two/A_$today.BRBS" && cp "$bk/${uid}_$today.BRBS" "$work/two/B_$today.BRBS"
mkdir -p "$work/none" "$work/bad-users" "$work/lacking"
cp "$bk/${uid}_$today.BRBS" "$work/bad-users/${uid}_$today.BRBS"
sed '2s/^[^;]*;/;/' "$bk/${uid}_$today.BRBU" > "$work/bad-users/${uid}_$today.BRBU"
grep -v '^GATE:CMOD.Y=' "$bk/${uid}_$today.BRBS" > "$work/lacking/${uid}_$today.BRBS"
cp "$bk/${uid}_$today.BRBU" "$work/lacking/"
: > "$work/a-file"
cli empty --quiet settings put GATE:CMOD.Y=33 > /dev/null 2>&1

bad_input "restore off a terminal without --yes asks nothing and writes nothing" empty 2 "not confirmed, nothing written .--yes" restore "$bk"
bad_input "restore --dry-run shows the diff and writes nothing" empty 0 "GATE:CMOD.Y: 33 → 41" restore --dry-run "$bk"
bad_input "a folder without a backup" empty 4 "holds no backup" restore "$work/none"
bad_input "a folder that is not there" empty 4 "is no folder" restore "$work/missing"
bad_input "a folder of several other modules' backups" empty 4 "several others: A, B" restore "$work/two"
bad_input "a backup with a bad user writes neither the users nor the settings" empty 4 "cannot be loaded; nothing written" restore --yes "$work/bad-users"
bad_input "a settings backup that lacks a key" empty 4 "--force keeps the module's values" restore --yes "$work/lacking"
bad_input "backup into a file" empty 4 "cannot be made a folder" backup "$work/a-file"
bad_input "backup of more days than the module's years" empty 2 "reaches outside the years" backup --days 99999 "$work/bk2"
bad_input "--yes goes with restore only" empty 2 "--yes does not go with 'backup'" backup --yes "$work/bk2"
summary
