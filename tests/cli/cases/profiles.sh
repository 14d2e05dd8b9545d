#!/usr/bin/env bash
# Relay profiles: connections remembered by name in the configuration file (the windows' recent relay
# connections), used with --profile; never a password.
source "$(dirname "$0")/lib.sh"

ini="$XDG_DATA_HOME/ORVA/Brenlo BASE/remoter.ini"
sim_id=89360000000000000001
start_sim relay --relay-port 0
port=$(relay_port relay)
run() { "$bin/remoter-cli" "$@" > "$work/out" 2>&1 < /dev/null; }
# refused CODE PATTERN ARGUMENTS...: exits with CODE, says PATTERN, and the configuration file is as it was
refused() {
  local code=$1 pattern=$2
  shift 2
  cp "$ini" "$work/ini-before" 2> /dev/null || : > "$work/ini-before"
  run "$@"
  local got=$?
  [[ $got -eq $code ]] && grep -qE -- "$pattern" "$work/out" &&
    { [[ ! -e $ini ]] || cmp -s "$ini" "$work/ini-before"; } || { sed 's/^/    /' "$work/out"; false; }
}

check "without a configuration file nothing can be kept" \
  refused 1 "no configuration file .*remoter.ini" profile add home --tcp "127.0.0.1:$port" --sim $sim_id
mkdir -p "$(dirname "$ini")" && : > "$ini"

added_and_listed() {
  run profile add home --tcp "127.0.0.1:$port" --sim $sim_id && grep -q "added profile home" "$work/out" &&
    run profile list && grep -qE "^home +$sim_id +127.0.0.1:$port$" "$work/out" &&
    run --json profile list && jq -e ".profiles[0] | .name == \"home\" and .port == $port and .sim == \"$sim_id\"" "$work/out" > /dev/null
}
check "a profile is added and listed" added_and_listed
used_for_the_relay() {
  run --quiet --profile home info && grep -q "Verdict: *accepted" "$work/out"
}
check "a profile is used for a relay connection" used_for_the_relay
check "the configuration file holds no password" bash -c "! grep -qiE 'password|1234' '$ini'"
check "the windows' recent relay list holds the profile" grep -qx "1.Name = home" "$ini"

check "a name taken already" refused 2 "there is a profile home already" profile add home --tcp "127.0.0.1:1" --sim 1
check "profile add without --tcp" refused 2 "needs --tcp HOST.:PORT. and --sim ID" profile add work
check "--tcp without --sim" refused 2 "--tcp needs --sim" profile add work --tcp 127.0.0.1
check "a name that is no profile" refused 2 "no profile nosuch" --profile nosuch info
check "--profile with another connection" refused 2 "--profile gives the connection" --profile home --demo info
check "a command that connects to nothing leaves --profile alone" \
  bash -c '"$0/remoter-cli" --profile nosuch profile list < /dev/null | grep -q "^home "' "$bin"
check "a name of two lines" refused 2 "text of one line" profile add $'a\nb' --tcp 127.0.0.1 --sim 1

deleted() {
  run profile delete home && grep -q "deleted profile home" "$work/out" && ! grep -q "$sim_id" "$ini" &&
    run profile list && ! grep -q home "$work/out"
}
check "a deleted profile is gone from the file" deleted
check "deleting a profile that is not there" refused 2 "no profile home" profile delete home
summary
