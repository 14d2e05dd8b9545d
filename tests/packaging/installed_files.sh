#!/usr/bin/env bash
# An installation of the build into a staging folder holds the programs, the languages where the
# installed programs find them, the udev rule, the desktop entry and its icons, the seed configuration
# below the prefix, the bash completion of remoter-cli in the folder bash-completion loads from, each
# package's copyright and changelog (gzip -9n) and Lintian overrides, the user's README, and, when
# help2man made them, the manual pages, compressed as Debian installs them.
# Arguments: the build folder, whether manual pages are made (ON or OFF), the seed's folder (relative:
# below the prefix), the source folder, the program's version.
# The tests that take a pipeline are single-quoted for eval.
# shellcheck disable=SC2016,SC2034
set -u
build=$1
man_pages=$2
seed=$3/remoter.ini
source=$4
version=$5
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
for program in remoter remoter-cli remoter-sim; do
  expect "$program is installed" test -x "$prefix/bin/$program"
done
expect "no languages beside the programs" test ! -e "$prefix/bin/Localization"
about=$(HOME=$stage XDG_DATA_HOME=$stage/data "$prefix/bin/remoter-cli" about)
expect "the installed remoter-cli finds the installed languages" \
  grep -qE "^Language folder: +$prefix/share/remoter/Localization$" <<<"$about"
expect "the installed languages are there" test -f "$prefix/share/remoter/Localization/English.lng"
expect "the udev rule is installed where udev reads it" test -f "$prefix/lib/udev/rules.d/70-remoter.rules"
# No module is plugged in here: the installed program's hint names the installed rule and README.
hint=$(HOME=$stage XDG_DATA_HOME=$stage/data "$prefix/bin/remoter-cli" --connect-timeout 1 info 2>&1)
expect "the installed remoter-cli's hint names the installed udev rule and README" \
  grep -qF "udev rule $prefix/lib/udev/rules.d/70-remoter.rules (see $prefix/share/doc/remoter/README)" <<<"$hint"
if [[ $seed != /* ]]; then
  own_seed=$(env -u XDG_CONFIG_DIRS HOME="$stage" XDG_DATA_HOME="$stage/data" "$prefix/bin/remoter-cli" about |
    sed -n 's/^Installed seed file: *//p')
  expect "without XDG_CONFIG_DIRS the installed remoter-cli reads the seed below its prefix" \
    test "$own_seed" = "$prefix/$seed"
fi
expect "the desktop entry is installed" test -f "$prefix/share/applications/remoter.desktop"
expect "the desktop entry names the installed icon" \
  grep -qx "Icon=remoter" "$prefix/share/applications/remoter.desktop"
for icon in scalable/apps/remoter.svg 256x256/apps/remoter.png; do
  expect "the icon $icon is installed" test -f "$prefix/share/icons/hicolor/$icon"
done
expect "the PNG icon is 256 px square" \
  test "$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/256x256/apps/remoter.png" | tr -d ' ')" = 0000010000000100
if [[ $seed == /* ]]; then
  expect "the seed configuration is installed below the staging folder" test -f "$stage$seed"
else
  expect "the seed configuration is installed below the prefix" test -f "$prefix/$seed"
fi
completion=$prefix/share/bash-completion/completions/remoter-cli
expect "the completion is installed where bash-completion loads it by the command's name" test -f "$completion"
expect "the installed completion registers itself" \
  bash --norc -c 'source "$1" && complete -p remoter-cli > /dev/null' _ "$completion"
# gzip -9n: maximum compression, and neither the file's name nor its time in the header (flag byte 0,
# time 0, extra flags 2), so that the same text makes the same file.
gzip_9n() { test "$(od -An -tx1 -j3 -N6 "$1" | tr -d ' ')" = 000000000002 && gzip -t "$1"; }
for package in remoter remoter-sim; do
  doc=$prefix/share/doc/$package
  expect "$package's copyright is in the machine-readable format" \
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright"
  expect "$package's changelog is compressed with gzip -9n" gzip_9n "$doc/changelog.Debian.gz"
  expect "$package's changelog's entry is the package's version" \
    eval 'gzip -dc "$doc/changelog.Debian.gz" | head -n 1 | grep -qE "^remoter \($version-[0-9]+\) "'
  expect "$package's Lintian overrides are installed" test -f "$prefix/share/lintian/overrides/$package"
done
expect "the user's README is installed" cmp -s "$source/README.md" "$prefix/share/doc/remoter/README"
if [[ $man_pages == ON ]]; then
  for program in remoter remoter-cli remoter-sim; do
    expect "the manual page of $program is installed, compressed with gzip -9n" \
      gzip_9n "$prefix/share/man/man1/$program.1.gz"
  done
  # program | a word its page must hold
  for entry in "remoter|demo" "remoter-cli|usb\\\\?-socket" "remoter-cli|users" "remoter-sim|usb\\\\?-socket"; do
    page=$prefix/share/man/man1/${entry%%|*}.1.gz
    expect "the manual page of ${entry%%|*} holds ${entry#*|}" eval 'gzip -dc "$page" | grep -qE -- "${entry#*|}"'
  done
  expect "no uncompressed manual pages" test -z "$(find "$prefix/share/man" -name "*.1")"
fi
[[ $failures -eq 0 ]]
