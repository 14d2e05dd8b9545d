# Sourced by the bad-input tables: each case runs the built remoter-cli against a simulated module and
# checks the exit code, the message and that the module holds the same users and settings afterwards.
# The sourcing script gets: the folder of the built programs, the phone data key (32 hex digits).
set -u
bin=$1
phone_key=${2:-}
work=$(mktemp -d)
export XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/common
export REMOTER_PASSWORD=1234
sims=()
trap 'kill "${sims[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failures=0

start_sim() { # name, options...: a simulated module on $work/NAME.sock, its output in $work/NAME.log
  local name=$1
  shift
  "$bin/remoter-sim" --usb-socket "$work/$name.sock" "$@" > "$work/$name.log" 2>&1 &
  sims+=($!)
  for _ in $(seq 50); do
    [[ -S "$work/$name.sock" ]] && grep -q "remoter-sim:" "$work/$name.log" && return 0
    sleep 0.1
  done
  echo "the simulator $name did not start"
  cat "$work/$name.log"
  exit 1
}
relay_port() { # name: the relay port of a simulator started with --relay-port 0
  for _ in $(seq 50); do
    grep -q "relay server on" "$work/$1.log" && break
    sleep 0.1
  done
  sed -n 's/.*relay server on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/$1.log"
}
cli() { # name, arguments...: remoter-cli on the simulator NAME
  local name=$1
  shift
  "$bin/remoter-cli" --usb-socket "$work/$name.sock" "$@"
}
module_state() { # name, file: everything the module holds that a write could change
  { cli "$1" --quiet --json settings get && cli "$1" --quiet --json users get; } > "$2" 2>&1
}

pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# bad_input DESCRIPTION SIM EXIT PATTERN ARGUMENTS...: runs remoter-cli ARGUMENTS on the simulator SIM;
# passes when it exits with EXIT, its output (stdout and stderr) matches the extended regular
# expression PATTERN, and the module's settings and users are the same before and after.
bad_input() {
  local what=$1 sim=$2 code=$3 pattern=$4
  shift 4
  module_state "$sim" "$work/before"
  cli "$sim" "$@" > "$work/out" 2>&1 < /dev/null
  local got=$?
  module_state "$sim" "$work/after"
  if [[ $got -ne $code ]]; then
    fail "$what: exit $got, expected $code"
    sed 's/^/    /' "$work/out"
  elif ! grep -qE -- "$pattern" "$work/out"; then
    fail "$what: no message matching /$pattern/"
    sed 's/^/    /' "$work/out"
  elif ! cmp -s "$work/before" "$work/after"; then
    fail "$what: the module changed"
    diff "$work/before" "$work/after" | head -20 | sed 's/^/    /'
  else
    pass "$what"
  fi
}

# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

summary() {
  echo "$passed passed, $failures failed"
  [[ $failures -eq 0 ]]
}
