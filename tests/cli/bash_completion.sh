#!/usr/bin/env bash
# The bash completion of remoter-cli: it registers itself, offers what each place of a command line
# takes, and offers every command and option the built program's help lists.
# Arguments: the completion script, the folder of the built programs.
set -u
script=$(realpath "$1")
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failures=0
pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# The completions of a command line whose last word is being typed, one a line.
completions() {
  (cd "$work" && bash --norc -c 'source "$1"; read -ra COMP_WORDS <<< "$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _remoter_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$1")
}

registered=$(bash --norc -c 'source "$1" && complete -p remoter-cli' _ "$script" 2>&1)
if [[ $registered == "complete -F _remoter_cli remoter-cli" ]]; then
  pass "sourcing registers the completion"
else
  fail "sourcing registers the completion: $registered"
fi

mkdir -p "$work/saved"
touch "$work/users.CSV" "$work/settings.BRBS"

# LINE | WORDS THAT MUST BE OFFERED | WORDS THAT MUST NOT
cases=(
  "remoter-cli |about info status settings users events help|get add --json"
  "remoter-cli --demo --json u|users|settings"
  "remoter-cli users |get set add modify delete|users put"
  "remoter-cli --usb-socket /x.sock settings |get set put|add"
  "remoter-cli users add --|--master --gate --recorder --dry-run --json --demo|--phone --allow-empty -o"
  "remoter-cli users modify Anna --|--phone --name --no-master|--allow-empty"
  "remoter-cli users get -|-o --json|--master --dry-run"
  "remoter-cli settings get -o |users.CSV settings.BRBS saved|"
  "remoter-cli users add Anna 36301234567 --gate |A B A+B|--master"
  "remoter-cli --password-file s|settings.BRBS saved|status"
  "remoter-cli --sim ||about users"
  "remoter-cli --timeout 5 |about users|5"
  "remoter-cli users set |users.CSV settings.BRBS|get"
  "remoter-cli events --days 3 -|--from --to -o|--master"
  "remoter-cli help |about settings users|--json"
  "remoter-cli help users |get set add modify delete|about"
  "remoter-cli -- --||--json"
)
for case in "${cases[@]}"; do
  IFS='|' read -r line offered absent <<< "$case"
  got=$(completions "$line")
  bad=
  for word in $offered; do
    grep -qxF -- "$word" <<< "$got" || bad+=" missing $word;"
  done
  for word in $absent; do
    grep -qxF -- "$word" <<< "$got" && bad+=" offers $word;"
  done
  if [[ -z $bad ]]; then pass "'$line'"; else fail "'$line':$bad"; fi
done

# Every command, sub-command and option that the built program's help lists is offered in its place.
# Commands are the help's indented lower-case words, options its indented words starting with "-".
help_commands() { "$bin/remoter-cli" "$@" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p'; }
help_options() {
  "$bin/remoter-cli" "$@" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n'
}
drift=
check_offered() { # the words before, the words to be offered
  local before=$1 word got
  shift
  for word in "$@"; do
    got=$(completions "$before${word:0:1}")
    grep -qxF -- "$word" <<< "$got" || drift+=" '$before' lacks $word;"
  done
}
# shellcheck disable=SC2046
check_offered "remoter-cli " $(help_commands)
# shellcheck disable=SC2046
check_offered "remoter-cli " $(help_options)
for command in $(help_commands); do
  [[ $command == help ]] && continue
  subcommands=$(help_commands "$command")
  # shellcheck disable=SC2086
  check_offered "remoter-cli $command " $subcommands
  for leaf in ${subcommands:-""}; do
    # shellcheck disable=SC2046,SC2086
    check_offered "remoter-cli $command $leaf${leaf:+ }" $(help_options $command $leaf)
  done
done
if [[ -z $drift ]]; then pass "the help's commands and options are all offered"; else fail "completion:$drift"; fi

echo "$passed passed, $failures failed"
[[ $failures -eq 0 ]]
