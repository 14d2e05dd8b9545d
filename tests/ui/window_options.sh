#!/usr/bin/env bash
# The windows program's own options as a user types them on a machine without a display: --help and
# --version answer on standard output and exit 0 before Qt looks for a display; Qt's options are passed
# on to Qt; anything else is a usage error on standard error.
# Usage: window_options.sh BIN_DIR VERSION
# The tests that take a pipeline are single-quoted for eval.
# shellcheck disable=SC2016
set -u
bin=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No display of any kind, and Qt's default platform, which needs one.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_DATA_HOME=$work/home XDG_CONFIG_DIRS=$work/common XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
failures=0

# run ARGUMENTS...: the program's exit code in $code, its standard output and error in $out and $err.
run() {
  timeout -s TERM 60 "$bin/remoter" "$@" > "$work/out" 2> "$work/err" < /dev/null
  code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
check() { # description, test...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what (exit $code)"
    sed 's/^/    stdout: /' "$work/out"
    sed 's/^/    stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
}
holds() { grep -qE -- "$2" <<<"$1"; }

# arguments | what the standard output holds (each of the ;-separated patterns)
while IFS='|' read -r arguments patterns; do
  read -ra words <<<"$arguments"
  run "${words[@]}"
  check "remoter $arguments exits 0 with nothing on standard error" test "$code" -eq 0 -a -z "$err"
  IFS=';' read -ra expected <<<"$patterns"
  for pattern in "${expected[@]}"; do
    check "remoter $arguments prints $pattern" holds "$out" "$pattern"
  done
done <<EOF_CASES
--version|^remoter ${version//./\\.}\$
--help|^Usage: remoter \[--demo\] \[Qt options\]\$;^  --demo ;^  -h, --help ;^  --version ;-platform NAME;-style NAME;REMOTER_HID_SOCKET
-h|^Usage: remoter
--demo --help|^Usage: remoter
-platform offscreen --version|^remoter ${version//./\\.}\$
EOF_CASES
run --version
check "remoter --version prints one line" test "$(wc -l < "$work/out")" -eq 1

# Qt takes its own options out before the program reads the rest.
for arguments in "-platform offscreen --bogus" "-platform offscreen --demo extra"; do
  read -ra words <<<"$arguments"
  run "${words[@]}"
  check "remoter $arguments is a usage error on standard error" \
    eval 'test "$code" -eq 2 -a -z "$out" && holds "$err" "^usage: remoter \[--demo\] \[Qt options\]"'
done
# SIGTERM closes the window as a user would, so a clean run ends with 0. Three seconds take the demo past
# its connection, its settings download and the connection scene.
timeout --preserve-status -s TERM 3 "$bin/remoter" -platform offscreen --demo > "$work/out" 2> "$work/err" < /dev/null
code=$?
check "remoter -platform offscreen --demo runs the windows until it is closed" test "$code" -eq 0

[[ $failures -eq 0 ]]
