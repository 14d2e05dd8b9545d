#!/usr/bin/env bash
# The command line's conventions: help and version on standard output, the form and exit code of a
# usage error, --opt=value and "--", quiet and verbose, and the exit codes after SIGINT and SIGTERM.
source "$(dirname "$0")/lib.sh"

start_sim main
start_sim slow --latency-ms 1000

# helps COMMAND OPTIONS...: "COMMAND --help", "-h" and "help COMMAND" print the same help on standard
# output alone, exit 0, and name every option given.
helps() {
  local command=$1 words
  shift
  read -ra words <<< "$command"
  "$bin/remoter-cli" "${words[@]}" --help > "$work/help" 2> "$work/help-err"
  local got=$?
  "$bin/remoter-cli" "${words[@]}" -h > "$work/help-short" 2>&1
  "$bin/remoter-cli" help "${words[@]}" > "$work/help-command" 2>&1
  local missing=()
  for option in "$@"; do
    grep -qE -- "(^|[ ,])$option( |,|$)" "$work/help" || missing+=("$option")
  done
  if [[ $got -ne 0 ]]; then
    fail "'$command --help': exit $got"
  elif [[ -s "$work/help-err" ]]; then
    fail "'$command --help': standard error: $(cat "$work/help-err")"
  elif ! grep -q "^Usage: remoter-cli${command:+ $command} " "$work/help"; then
    fail "'$command --help': no usage line of its own"
    sed 's/^/    /' "$work/help"
  elif [[ ${#missing[@]} -gt 0 ]]; then
    fail "'$command --help' does not name ${missing[*]}"
  elif ! cmp -s "$work/help" "$work/help-short" || ! cmp -s "$work/help" "$work/help-command"; then
    fail "'$command': -h or 'help $command' differs from --help"
  else
    pass "'$command --help' names its options"
  fi
}

helps "" --usb --usb-socket --demo --tcp --sim --connect-timeout --timeout --password-file --language \
  --json --quiet -q --verbose -v --version about info status password clock events settings users help
helps about
helps info
helps status
helps password
helps clock
helps events --from --to --days -o
helps settings get set put
helps "settings get" -o
helps "settings set" FILE --dry-run --no-backup --force
helps "settings put" KEY=VALUE... --dry-run --no-backup
helps users get set add modify delete
helps "users get" -o
helps "users set" FILE --allow-empty --dry-run --no-backup --force
helps "users add" NAME PHONE --master --no-master --all-time --no-all-time --gate --recorder --dry-run --no-backup
helps "users modify" NAME --phone --name --master --no-master --all-time --no-all-time --gate --recorder \
  --dry-run --no-backup
helps "users delete" NAME --dry-run --no-backup

"$bin/remoter-cli" --version > "$work/version" 2>&1
check "--version prints the program and its version, exit 0" \
  grep -qE "^remoter-cli [0-9]+\.[0-9]+" "$work/version"
"$bin/remoter-cli" help > "$work/help-alone" 2>&1
check "help alone is the program's help" grep -q "^Usage: remoter-cli \[OPTIONS\] \[COMMAND\]" "$work/help-alone"

# usage_error DESCRIPTION HELP PATTERN ARGUMENTS...: exit 2, nothing on standard output, and on standard
# error one line matching PATTERN followed by the pointer to the help of HELP (a command, or empty).
usage_error() {
  local what=$1 help=$2 pattern=$3
  shift 3
  bad_input "$what" main 2 "$pattern" "$@"
  cli main "$@" > "$work/usage-out" 2> "$work/usage-err" < /dev/null
  local lines
  lines=$(wc -l < "$work/usage-err")
  if [[ -s "$work/usage-out" ]]; then
    fail "$what: standard output: $(cat "$work/usage-out")"
  elif [[ $lines -ne 2 ]] || ! head -1 "$work/usage-err" | grep -qE -- "^remoter-cli: .*$pattern" ||
    [[ "$(tail -1 "$work/usage-err")" != "see remoter-cli ${help:+$help }--help" ]]; then
    fail "$what: not one line and the pointer to the help"
    sed 's/^/    /' "$work/usage-err"
  else
    pass "$what: one line and 'see remoter-cli ${help:+$help }--help'"
  fi
}

usage_error "an unknown option" info "unknown option '--loud'" info --loud
usage_error "an unknown option given a value" info "unknown option '--loud'" info --loud=3
usage_error "an unknown command" "" "unknown command 'teleport'" teleport
usage_error "an unknown sub-command" settings "unknown command 'settings teleport'" settings teleport
usage_error "no command" "" "no command given" --quiet
usage_error "an argument too many" info "'info' takes 0 argument\(s\)" info extra
usage_error "an argument too few" "users add" "'users add' takes 2 argument\(s\)" users add Anna
usage_error "another command's option after the command" info \
  "--gate does not go with 'info': it can only go with users add, users modify" info --gate A
usage_error "another command's option before the command" info "--gate does not go with 'info'" --gate=A info
usage_error "a writing option with a command that only reads" "settings get" "--dry-run does not go with" \
  settings get --dry-run
usage_error "a modify option with add" "users add" "--phone does not go with 'users add'" \
  users add Anna +3612 --phone=+3613
usage_error "a bad value given as --opt=value" events "--from needs a date as YYYY-MM-DD, not '2024/01/01'" \
  events --from=2024/01/01
usage_error "a value missing at the end" "users add" "--gate needs a value" users add Anna +3612 --gate
usage_error "a connection option's bad value points to the program's help" "" "--connect-timeout needs" \
  info --connect-timeout=0
usage_error "quiet and verbose together" "" "--quiet and --verbose cannot be given together" -q -v info

# A command with sub-commands and none of them: its help, exit 2, never "unknown command".
for command in users settings; do
  cli main "$command" > "$work/out" 2> "$work/err"
  got=$?
  if [[ $got -eq 2 ]] && grep -q "needs a sub-command" "$work/err" && grep -q "^Usage: remoter-cli $command " "$work/err" &&
    ! grep -q "unknown command" "$work/err"; then
    pass "'$command' alone shows its sub-commands, exit 2"
  else
    fail "'$command' alone: exit $got"
    sed 's/^/    /' "$work/err"
  fi
done

# --opt=value and "--" through a write and a read.
"$bin/remoter-cli" --usb-socket="$work/main.sock" --quiet users add --gate=B --recorder=Test -- -Dash +3612 \
  > /dev/null 2>&1
cli main --quiet --raw users get > "$work/users" 2>&1
check "--opt=value and '--' before a name that begins with a dash" grep -qx -- "-Dash;+3612;-;period;B;Test" \
  "$work/users"
cli main --quiet users delete -- -Dash > /dev/null 2>&1
cli main --quiet --raw users get > "$work/users" 2>&1
check "'--' before the name to delete" bash -c "! grep -q -- '^-Dash;' '$work/users'"
cli main --quiet --json events --from=2000-01-01 --days=0 > "$work/events" 2>&1
check "--from=DATE --days=N" grep -qx "  \"events\": \[\]" "$work/events"

# Quiet leaves out the informational lines; verbose tells the connection's steps.
cli main --quiet users add Quiet +3699 > /dev/null 2>&1
cli main users modify Quiet --phone +3699 > /dev/null 2> "$work/err"
check "without --quiet a change that changes nothing is told" grep -q "nothing to send" "$work/err"
cli main -q users modify Quiet --phone +3699 > /dev/null 2> "$work/err"
check "-q: nothing on standard error" test ! -s "$work/err"
cli main -v info > /dev/null 2> "$work/err"
check "-v: the connection's steps" grep -qE "connecting to the module on the report socket .*main\.sock" "$work/err"
check "-v: the module is ready" grep -q "connected: the module is ready" "$work/err"
cli main -q info > /dev/null 2> "$work/err"
check "-q: no connection steps" test ! -s "$work/err"

# A signal during a slow operation (each answer a second late) cancels it and ends with 128 + the
# signal's number.
for signal in INT:130 TERM:143; do
  "$bin/remoter-cli" --usb-socket "$work/slow.sock" -v users get > /dev/null 2> "$work/err" &
  pid=$!
  # Connecting takes some of those late answers; on a loaded machine it may take a while.
  for _ in $(seq 600); do
    grep -q "connected:" "$work/err" && break
    sleep 0.1
  done
  kill -"${signal%:*}" "$pid"
  wait "$pid"
  got=$?
  if [[ $got -eq ${signal#*:} ]] && grep -q "cancelled" "$work/err"; then
    pass "SIG${signal%:*} cancels cleanly with exit ${signal#*:}"
  else
    fail "SIG${signal%:*}: exit $got, expected ${signal#*:}"
    sed 's/^/    /' "$work/err"
  fi
done
cli slow --quiet info > /dev/null 2>&1
got=$?
check "the module serves the next command after the signals" test "$got" -eq 0

summary
