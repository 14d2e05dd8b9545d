#!/usr/bin/env bash
# An installation of the build into a staging folder holds the programs, the bash completion of
# remoter-cli in the folder bash-completion loads from, and, when help2man made them, the manual pages.
# Arguments: the build folder, whether manual pages are made (ON or OFF).
set -u
build=$1
man_pages=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" > "$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
prefix=$stage$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
failures=0
expect() { # description, test...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
expect "remoter-cli is installed" test -x "$prefix/bin/remoter-cli"
completion=$prefix/share/bash-completion/completions/remoter-cli
expect "the completion is installed where bash-completion loads it by the command's name" test -f "$completion"
# shellcheck disable=SC2016
expect "the installed completion registers itself" \
  bash --norc -c 'source "$1" && complete -p remoter-cli > /dev/null' _ "$completion"
if [[ $man_pages == ON ]]; then
  for program in remoter-cli remoter-sim; do
    page=$prefix/share/man/man1/$program.1
    expect "the manual page of $program is installed" test -f "$page"
    expect "the manual page of $program names the program and its options" \
      grep -qE -- "usb\\\\?-socket" "$page"
  done
  expect "the manual page of remoter-cli lists the commands" grep -q "users" "$prefix/share/man/man1/remoter-cli.1"
fi
[[ $failures -eq 0 ]]
