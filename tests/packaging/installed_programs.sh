#!/usr/bin/env bash
# The programs of the installed packages (apt install ./out/*.deb), run by a user who never ran them:
# the command line on its simulated module and its help, every installed manual page, the seed
# configuration and the traffic log it leaves off, the hint when no module is plugged in, and the windows
# offscreen. Needs the packages installed under /usr and man-db.
# The tests that take a pipeline are single-quoted for eval.
# shellcheck disable=SC2016,SC2034
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CONFIG_DIRS DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
failures=0
expect() { # description, test...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
run() { # name, command...: the command's output in $work/NAME.out and .err, its exit code in $work/NAME.rc
  local name=$1
  shift
  "$@" > "$work/$name.out" 2> "$work/$name.err" < /dev/null
  echo $? > "$work/$name.rc"
}
ran() { # name, exit code: the run exited with it; else its output is shown
  [[ $(cat "$work/$1.rc") == "$2" ]] && return 0
  echo "    exit $(cat "$work/$1.rc"), expected $2"
  sed 's/^/    /' "$work/$1.out" "$work/$1.err" | tail -n 20
  return 1
}
says() { grep -qE -- "$2" "$work/$1.out" "$work/$1.err"; }

expect "remoter-cli is on the PATH as /usr/bin/remoter-cli" test "$(command -v remoter-cli)" = /usr/bin/remoter-cli

run info remoter-cli --demo info
expect "remoter-cli --demo info accepts the simulated module" eval 'ran info 0 && says info "Verdict: +accepted"'

run help remoter-cli --help
expect "remoter-cli --help lists the commands on standard output" \
  eval 'ran help 0 && grep -q -- "--demo" "$work/help.out" && grep -q "users" "$work/help.out"'

seed="/etc/xdg/ORVA/Brenlo BASE/remoter.ini"
run about remoter-cli about
expect "remoter-cli reads the installed seed and languages" \
  eval 'ran about 0 && says about "^Installed seed file: +$seed$" &&
        says about "^Language folder: +/usr/share/remoter/Localization$"'

data="$HOME/.local/share/ORVA/Brenlo BASE"
run users remoter-cli --demo users get
expect "a first run copies the seed, so that the traffic log is off" \
  eval 'ran users 0 && cmp -s "$seed" "$data/remoter.ini"'
expect "the users' download leaves no module traffic in the log" \
  eval '! grep -h "ltDebug" "$data"/Logs/*.log | head -n 3 | grep .'

pages=(/usr/share/man/man1/remoter*.1*)
expect "the manual pages of remoter-cli and remoter-sim are installed" \
  eval 'ls /usr/share/man/man1/remoter-cli.1* /usr/share/man/man1/remoter-sim.1* > /dev/null'
for page in "${pages[@]}"; do
  [[ -f $page ]] || continue
  run man env MANPAGER=cat MANWIDTH=80 man -l "$page"
  expect "man -l $page shows the page without a warning" \
    eval 'ran man 0 && grep -q "^NAME" "$work/man.out" && ! grep . "$work/man.err"'
done

# No module on USB in here: the hint names the rule and the README where the package put them.
rule=/usr/lib/udev/rules.d/70-remoter.rules
readme=/usr/share/doc/remoter/README
run nomodule remoter-cli --connect-timeout 1 info
expect "without a module the hint names $rule and $readme" \
  eval 'ran nomodule 3 && says nomodule "udev rule $rule \\(see $readme\\)"'
expect "the hint's files are there" eval 'test -f "$rule" && test -f "$readme"'

# A run still alive after five seconds passes; SIGTERM then closes the window.
QT_QPA_PLATFORM=offscreen timeout -s TERM 5 remoter --demo > "$work/window.out" 2>&1
status=$?
expect "remoter --demo runs offscreen until it is stopped (exit $status)" test $status -eq 124
[[ $status -eq 124 ]] || tail -n 20 "$work/window.out"
[[ $failures -eq 0 ]]
