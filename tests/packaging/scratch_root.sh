#!/usr/bin/env bash
# The Debian packages made by scripts/package, unpacked into a scratch root as dpkg would install them:
# their control fields, where each file goes, and the programs run from there, finding their languages
# and the seed configuration below that root.
# Arguments: the folder holding remoter_*.deb and remoter-sim_*.deb, the source folder.
# The tests that take a pipeline are single-quoted for eval.
# shellcheck disable=SC2016
set -u
debs=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
expect() { # description, test...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
holds() { grep -qE -- "$2" <<<"$1"; }
lacks() { ! grep -qE -- "$2" <<<"$1"; }

program=$(echo "$debs"/remoter_*.deb)
simulator=$(echo "$debs"/remoter-sim_*.deb)
expect "the program's package is there" test -f "$program"
expect "the simulator's package is there" test -f "$simulator"
[[ $failures -eq 0 ]] || exit 1

version=$(sed -n 's/^project(remoter VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
for deb in "$program" "$simulator"; do
  expect "$(basename "$deb") has the program's version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
done
expect "the packages are named remoter and remoter-sim" \
  test "$(dpkg-deb -f "$program" Package) $(dpkg-deb -f "$simulator" Package)" = "remoter remoter-sim"
depends=$(dpkg-deb -f "$program" Depends)
expect "the program depends on the libraries it links: $depends" \
  holds "$depends" "libc6.*libhidapi-hidraw0.*libqt6widgets6|libqt6widgets6.*libhidapi-hidraw0"
simulator_depends=$(dpkg-deb -f "$simulator" Depends)
expect "the simulator depends on the C library and not on Qt: $simulator_depends" \
  eval 'holds "$simulator_depends" "libc6" && lacks "$simulator_depends" "qt6"'
expect "the program's package reloads udev after installing" \
  eval 'dpkg-deb -I "$program" postinst | grep -q "udevadm control --reload-rules"'
seed="etc/xdg/ORVA/Brenlo BASE/remoter.ini"
expect "the seed configuration is a conffile" eval 'dpkg-deb -I "$program" conffiles | grep -qxF "/$seed"'

contents=$(dpkg-deb -c "$program" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; print substr($0, 6) }')
for file in usr/bin/remoter usr/bin/remoter-cli usr/share/remoter/Localization/English.lng \
  usr/lib/udev/rules.d/70-remoter.rules usr/share/applications/remoter.desktop \
  usr/share/icons/hicolor/scalable/apps/remoter.svg usr/share/icons/hicolor/256x256/apps/remoter.png \
  usr/share/man/man1/remoter-cli.1 usr/share/bash-completion/completions/remoter-cli "$seed"; do
  expect "the program's package holds /$file" holds "$contents" "^\\./$file\$"
done
expect "the program's package leaves the simulator out" lacks "$contents" "remoter-sim"
simulator_contents=$(dpkg-deb -c "$simulator")
for file in usr/bin/remoter-sim usr/share/man/man1/remoter-sim.1; do
  expect "the simulator's package holds /$file" holds "$simulator_contents" " \\./$file\$"
done
expect "the simulator's package holds nothing of the program" \
  test "$(grep -c -- ' \./.*[^/]$' <<<"$simulator_contents")" -eq 2

dpkg -x "$program" "$root"
dpkg -x "$simulator" "$root"
export HOME=$root/home XDG_DATA_HOME=$root/home/data XDG_CONFIG_DIRS=$root/etc/xdg QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
expect "remoter-cli --version runs from the scratch root" \
  test "$("$root/usr/bin/remoter-cli" --version)" = "remoter-cli $version"
about=$("$root/usr/bin/remoter-cli" about)
expect "remoter-cli finds the installed languages" \
  eval 'holds "$about" "^Language folder: +$root/usr/share/remoter/Localization$" &&
        holds "$about" "^Languages found: +$(find "$source/localization" -name "*.lng" | wc -l)$" &&
        holds "$about" "^ +1033 +English$"'
expect "remoter-cli reads the seed below the scratch root" holds "$about" "^Installed seed file: +$root/$seed$"
expect "remoter-sim runs from the scratch root" eval '"$root/usr/bin/remoter-sim" --help | grep -q -- --usb-socket'

# SIGTERM closes the window as a user would, so a clean run ends with 0.
timeout --preserve-status -s TERM 5 "$root/usr/bin/remoter" --demo > "$root/remoter.out" 2>&1
status=$?
expect "remoter --demo runs offscreen from the scratch root until it is closed (exit $status)" test $status -eq 0
logs=$XDG_DATA_HOME/ORVA/Brenlo\ BASE
expect "remoter copied the seed into the per-user folder" test -f "$logs/remoter.ini"
expect "remoter found the installed languages" \
  eval 'grep -qF "Language folder: $root/usr/share/remoter/Localization" "$logs"/Logs/*_remoter.log'
[[ $failures -eq 0 ]] || cat "$root/remoter.out"
[[ $failures -eq 0 ]]
