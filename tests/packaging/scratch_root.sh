#!/usr/bin/env bash
# The Debian packages made by scripts/package, unpacked into a scratch root as dpkg would install them:
# their control fields, where each file goes, the documents Debian asks of a package, the programs'
# hardening, and the programs run from there, finding their languages and the seed configuration below
# that root.
# Arguments: the folder holding remoter_*.deb and remoter-sim_*.deb, the source folder.
# The tests that take a pipeline are single-quoted for eval.
# shellcheck disable=SC2016,SC2034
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
  expect "$(basename "$deb") has the program's version and a Debian revision" \
    holds "$(dpkg-deb -f "$deb" Version)" "^${version//./\\.}-[0-9]+\$"
  expect "$(basename "$deb")'s long description keeps within 80 columns" \
    test "$(dpkg-deb -f "$deb" Description | awk 'length > 80' | wc -l)" -eq 0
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

listing() { dpkg-deb -c "$1" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; print substr($0, 6) }'; }
contents=$(listing "$program")
for file in usr/bin/remoter usr/bin/remoter-cli usr/share/remoter/Localization/English.lng \
  usr/lib/udev/rules.d/70-remoter.rules usr/share/applications/remoter.desktop \
  usr/share/icons/hicolor/scalable/apps/remoter.svg usr/share/icons/hicolor/256x256/apps/remoter.png \
  usr/share/man/man1/remoter.1.gz usr/share/man/man1/remoter-cli.1.gz \
  usr/share/bash-completion/completions/remoter-cli usr/share/doc/remoter/copyright \
  usr/share/doc/remoter/changelog.Debian.gz usr/share/doc/remoter/README usr/share/lintian/overrides/remoter \
  "$seed"; do
  expect "the program's package holds /$file" holds "$contents" "^\\./$file\$"
done
expect "the program's package leaves the simulator out" lacks "$contents" "remoter-sim"
simulator_files=$(listing "$simulator" | grep -v '/$' | sort)
expect "the simulator's package holds its program, its manual page and its documents, and nothing else" \
  test "$simulator_files" = "$(printf './usr/%s\n' bin/remoter-sim share/doc/remoter-sim/changelog.Debian.gz \
    share/doc/remoter-sim/copyright share/lintian/overrides/remoter-sim share/man/man1/remoter-sim.1.gz)"

dpkg -x "$program" "$root"
dpkg -x "$simulator" "$root"
# The programs are built as Debian builds them: position-independent, with the stack protector and
# fortified functions, their relocations read-only and bound at start-up.
for file in remoter remoter-cli remoter-sim; do
  binary=$root/usr/bin/$file
  expect "$file is position-independent with read-only relocations bound at start-up" \
    eval 'readelf -hW "$binary" | grep -q "Type: *DYN" && readelf -lW "$binary" | grep -q GNU_RELRO &&
          readelf -dW "$binary" | grep -q BIND_NOW'
  expect "$file has the stack protector and fortified functions" \
    eval 'symbols=$(readelf --dyn-syms -W "$binary") && holds "$symbols" " __stack_chk_fail@" &&
          holds "$symbols" " __[a-z0-9_]+_chk@"'
done
for package in remoter remoter-sim; do
  expect "$package's changelog names the package's version" \
    holds "$(gzip -dc "$root/usr/share/doc/$package/changelog.Debian.gz" | head -n 1)" \
    "^remoter \\($(dpkg-deb -f "$program" Version | sed 's/\./\\./g')\\) "
done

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
expect "remoter --version runs from the scratch root without a display" \
  test "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/remoter" --version)" = "remoter $version"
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
