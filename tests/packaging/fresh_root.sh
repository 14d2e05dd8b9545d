#!/usr/bin/env bash
# The README's commands as a new user runs them, on a Debian 12 that nobody prepared: a minimal root made
# with debootstrap from this machine's apt sources, the source's commit cloned into it, and in there, as
# root and without a display, scripts/demo, scripts/test and scripts/package out, the package stage of
# .ci/run on the packages made there, then both packages installed with apt and the installed programs run:
# remoter-cli --demo info and --help, man -l on every installed manual page, the hint of a missing module,
# and remoter --demo offscreen for a few seconds. Every mount is undone and the root removed at the end,
# also on a failure or an interrupt. Needs root (debootstrap, chroot, mount).
# Argument: the source folder (default: the tree holding this script); its HEAD commit is cloned.
# FRESH_ROOT_TARBALL=FILE: start from a tarball of debootstrap --make-tarball instead of downloading.
# FRESH_ROOT_KEEP=1: leave the root (unmounted) behind, for a look at what failed.
set -euo pipefail
source=$(realpath "${1:-$(dirname "$0")/../..}")
suite=bookworm

if [[ $(id -u) -ne 0 ]]; then
  echo "fresh_root: debootstrap, chroot and mount need root" >&2
  exit 2
fi
commit=$(git -C "$source" rev-parse HEAD)
if ! command -v debootstrap > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap > /dev/null ||
    { apt-get update > /dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap > /dev/null; }
fi

# The first Debian archive of this machine's sources, in either form (one-line or deb822).
mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk -v suite="$suite" '$1 == "deb" { for (i = 2; i < NF; ++i) if ($i !~ /^\[/ && $i ~ /:\/\//) {
      if ($(i + 1) == suite) { print $i; exit } } }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" } {
      uri = ""; ok = 0; deb = 0
      for (i = 1; i <= NF; ++i) {
        if ($i ~ /^URIs:/) { split(substr($i, 6), u, " "); uri = u[1] }
        if ($i ~ /^Suites:/ && (" " substr($i, 8) " ") ~ (" " suite " ")) ok = 1
        if ($i ~ /^Types:/ && $i ~ / deb( |$)/) deb = 1
      }
      if (uri != "" && ok && deb) { print uri; exit }
    }' "$file"
  done
}
archive=$(mirror | head -n 1)
if [[ -z $archive ]]; then
  echo "fresh_root: no Debian $suite archive in this machine's apt sources" >&2
  exit 1
fi

mkdir -p "$source/build"
root=$(mktemp -d "$source/build/fresh-root.XXXXXX")
chmod 755 "$root" # the root's /: apt's and man's own users pass through it
mounted=()
# Ends what runs inside the root (the tests' servers, a dbus daemon), then unmounts, latest first.
cleanup() {
  local status=$? pid target
  trap - EXIT INT TERM
  for pid in /proc/[0-9]*; do
    [[ $(readlink "$pid/root" 2> /dev/null) == "$root" ]] && kill -KILL "${pid#/proc/}" 2> /dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do
    target=${mounted[i]}
    umount "$target" 2> /dev/null || umount -l "$target" || true
  done
  if grep -qF " $root/" /proc/mounts; then
    echo "fresh_root: still mounted below $root, not removed:" >&2
    grep -F " $root/" /proc/mounts >&2
    exit 1
  fi
  if [[ ${FRESH_ROOT_KEEP:-0} == 1 ]]; then
    echo "fresh_root: the root stays in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mount_in_root() { # target below the root, mount arguments...
  local target=$root/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

echo "fresh_root: Debian $suite (minbase) from $archive in $root"
if [[ -n ${FRESH_ROOT_TARBALL:-} ]]; then
  debootstrap --variant=minbase --unpack-tarball="$(realpath "$FRESH_ROOT_TARBALL")" "$suite" "$root" "$archive" \
    > "$root.debootstrap.log" 2>&1 || { cat "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
else
  debootstrap --variant=minbase "$suite" "$root" "$archive" > "$root.debootstrap.log" 2>&1 ||
    { tail -n 30 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
fi
rm -f "$root.debootstrap.log"

# This machine's sources, the keys they name and its settings for reaching them, instead of
# debootstrap's one line; and its name server.
rm -f "$root/etc/apt/sources.list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -f $file ]] || continue
  cp "$file" "$root$file"
  for key in $(sed -n 's/.*[Ss]igned-[Bb]y[:=] *\([^] ]*\).*/\1/p' "$file"); do
    [[ -f $key && ! -e $root$key ]] && { mkdir -p "$root$(dirname "$key")"; cp "$key" "$root$key"; }
  done
done
for file in /etc/apt/apt.conf.d/*; do
  grep -qE '^[[:space:]]*Acquire' "$file" 2> /dev/null && cp "$file" "$root/etc/apt/apt.conf.d/"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

mount_in_root proc -t proc proc
mount_in_root sys -t sysfs sysfs
mount_in_root dev --bind /dev
mount_in_root dev/pts -t devpts devpts -o newinstance,ptmxmode=0666
mount_in_root dev/shm -t tmpfs tmpfs -o mode=1777
mount_in_root tmp -t tmpfs tmpfs -o mode=1777

git clone --quiet --no-hardlinks "$source" "$root/root/remoter"
git -C "$root/root/remoter" checkout --quiet --detach "$commit"
echo "fresh_root: commit $commit"

# What a new user's shell holds: no display, no variables of this machine's session. Waited for in the
# background, so that an interrupt or a SIGTERM goes to the clean-up at once.
in_root() { # command (a bash script run in the clone)
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "cd /root/remoter && $1" \
    < /dev/null &
  wait $!
}
step() { # title, command
  echo "=== fresh_root: $1"
  local start=$SECONDS
  in_root "$2"
  echo "=== fresh_root: $1 passed in $((SECONDS - start)) s"
}

step "scripts/demo" 'scripts/demo > /root/demo.out && cat /root/demo.out &&
  grep -q "No display" /root/demo.out && grep -qE "Verdict: +accepted" /root/demo.out'
step "scripts/test" 'scripts/test'
step "scripts/package out" 'scripts/package out && ! test -e out/_CPack_Packages'
step ".ci/run package" '.ci/run package'
step "apt install ./out/*.deb" 'DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends man-db > /dev/null &&
  DEBIAN_FRONTEND=noninteractive apt install -y ./out/*.deb'
step "the installed programs" 'bash tests/packaging/installed_programs.sh'
