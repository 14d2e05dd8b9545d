#!/usr/bin/env bash
# A run from the build folder starts as an installed one: without XDG_CONFIG_DIRS the program reads the
# seed configuration that the build keeps below its folder, as an installation keeps it below its
# prefix, so the first run copies it and a download of a full table (999 users and the program's own row) leaves no module traffic in the log.
# An explicit XDG_CONFIG_DIRS still rules. The hint without a module names the source tree's files.
source "$(dirname "$0")/lib.sh"
data="$XDG_DATA_HOME/ORVA/Brenlo BASE"
build_seed="$(realpath "$bin/..")/etc/xdg/ORVA/Brenlo BASE/remoter.ini"
source_seed=$(dirname "$0")/../../../packaging/remoter.ini

start_sim module --hw 'BRM1L*#5' --users 999
seed_named() { # expected seed, environment...
  local expected=$1
  shift
  [[ $(env "$@" "$bin/remoter-cli" about | sed -n 's/^Installed seed file: *//p') == "$expected" ]]
}
check "without XDG_CONFIG_DIRS the build folder's seed is read" seed_named "$build_seed" -u XDG_CONFIG_DIRS
check "the build folder's seed is the source's" cmp -s "$build_seed" "$source_seed"
check "an explicit XDG_CONFIG_DIRS still names the seed" \
  seed_named "$XDG_CONFIG_DIRS/ORVA/Brenlo BASE/remoter.ini" XDG_CONFIG_DIRS="$XDG_CONFIG_DIRS"

unset XDG_CONFIG_DIRS
thousand_users_without_traffic_log() {
  cli module --quiet --json users get > "$work/users.json" 2> "$work/users.err" || { cat "$work/users.err"; return 1; }
  local users
  users=$(jq '.users | length' "$work/users.json")
  [[ $users -eq 999 ]] || { echo "    $users users"; return 1; }
  cmp -s "$data/remoter.ini" "$source_seed" || { echo "    the seed was not copied"; return 1; }
  local debug
  debug=$(grep -h ltDebug "$data"/Logs/*.log | head -n 3)
  [[ -z $debug ]] || { echo "    debug lines in the log: $debug"; return 1; }
}
check "a first run copies the seed and downloads a full user table without a debug line" thousand_users_without_traffic_log

"$bin/remoter-cli" --connect-timeout 1 info > "$work/hint" 2>&1
code=$?
hint() { [[ $code -eq 3 ]] && grep -qF "udev rule packaging/udev/70-remoter.rules (see the README)" "$work/hint"; }
check "without a module the hint names the source tree's udev rule and README" hint
summary
