#!/usr/bin/env bash
# scripts/debian-source.sh PACKAGE[=VERSION] DESTDIR
#
# Fetches Debian bookworm's source package PACKAGE and unpacks it, with
# Debian's patches applied, so that DESTDIR is its source tree. Builds that
# need a library compiled our own way (for WebAssembly, or with our own
# flags) start from the same sources Debian ships, never from a copy in the
# repository.
#
# Idempotent: when DESTDIR already holds that package (and that version, if
# one is asked for) nothing is fetched. The downloaded files are cached and
# reused, keyed by package and version, in
#   $INK_DEBIAN_SOURCE_CACHE, else $XDG_CACHE_HOME/inkblade/debian-source,
#   else ~/.cache/inkblade/debian-source.
# The apt lists for the source archive are kept there too, apart from the
# system's: the system's apt state is never touched and root is not needed.
#
# Prints the unpacked version on stdout (also kept in DESTDIR/.debian-source).
#   scripts/debian-source.sh --version PACKAGE   prints the version bookworm
#                                                 has, fetching nothing big
set -euo pipefail

usage() {
  echo "usage: $0 PACKAGE[=VERSION] DESTDIR | --version PACKAGE" >&2
  exit 2
}

cache=${INK_DEBIAN_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/inkblade/debian-source}
suite=${INK_DEBIAN_SUITE:-bookworm}
mirror=${INK_DEBIAN_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$cache/lists/partial" "$cache/archives/partial" "$cache/files"

# Our own apt configuration: only the source line, our own lists and cache.
sources="$cache/sources.list"
line="deb-src $mirror $suite main"
[[ -f "$sources" && "$(cat "$sources")" == "$line" ]] || echo "$line" > "$sources"
apt_opts=(
  -o "Dir::Etc::sourcelist=$sources"
  -o "Dir::Etc::sourceparts=/nonexistent"
  -o "Dir::State::Lists=$cache/lists"
  -o "Dir::Cache=$cache"
  -o "Dir::Cache::archives=$cache/archives"
  -o "Debug::NoLocking=1"
  -o "APT::Get::List-Cleanup=0"
)
# As root apt hands downloads to its _apt user, which cannot write here.
if [[ $(id -u) -eq 0 ]]; then
  apt_opts+=(-o "APT::Sandbox::User=root")
fi

need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$0: '$1' is missing; install Debian's $2 (apt-get install $2)" >&2
  exit 1
}

# One fetch at a time per cache: two builds on one machine share the lists.
exec 9>"$cache/.lock"
need flock util-linux
flock 9

refresh_lists() {
  # A day-old list is good enough: bookworm's sources change at point
  # releases only, and a fetch of a version that has gone refreshes again.
  local stamp="$cache/lists/.updated"
  if [[ "${1:-}" == force || ! -f "$stamp" || -n "$(find "$stamp" -mmin +1440 2>/dev/null)" ]]; then
    apt-get "${apt_opts[@]}" -qq update >&2
    touch "$stamp"
  fi
}

source_version() {
  # The newest version of a source package in our lists.
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null \
    | awk -v p="$1" '/^Package: /{cur=$2} /^Version: /{if (cur==p) print $2}' \
    | sort -V | tail -n 1
}

if [[ "${1:-}" == "--version" ]]; then
  [[ $# -eq 2 ]] || usage
  need apt-get apt
  refresh_lists
  v=$(source_version "$2")
  [[ -n "$v" ]] || { echo "$0: no source package '$2' in $suite" >&2; exit 1; }
  echo "$v"
  exit 0
fi

[[ $# -eq 2 ]] || usage
wanted_package=$1
dest=$2
package=${wanted_package%%=*}
wanted=""
[[ "$wanted_package" == *=* ]] && wanted=${wanted_package#*=}
[[ "$package" =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || { echo "$0: not a package name: '$package'" >&2; exit 2; }

stamp="$dest/.debian-source"
if [[ -f "$stamp" ]]; then
  read -r have_pkg have_ver < "$stamp" || true
  if [[ "$have_pkg" == "$package" && ( -z "$wanted" || "$have_ver" == "$wanted" ) ]]; then
    echo "$have_ver"
    exit 0
  fi
fi

need apt-get apt
need dpkg-source dpkg-dev
refresh_lists
version=${wanted:-$(source_version "$package")}
if [[ -z "$version" ]]; then
  refresh_lists force
  version=${wanted:-$(source_version "$package")}
fi
[[ -n "$version" ]] || { echo "$0: no source package '$package' in $suite" >&2; exit 1; }

files="$cache/files/$package/$version"
if [[ ! -f "$files/.complete" ]]; then
  rm -rf "$files"
  mkdir -p "$files"
  # apt checks each file against the signed Sources index before it keeps it.
  if ! (cd "$files" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version" >&2); then
    refresh_lists force
    (cd "$files" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version" >&2)
  fi
  touch "$files/.complete"
fi

dsc=$(find "$files" -maxdepth 1 -name '*.dsc' | head -n 1)
[[ -n "$dsc" ]] || { echo "$0: no .dsc among the files of $package $version" >&2; exit 1; }

# Unpack beside DESTDIR and move into place, so that a broken unpack never
# leaves a tree that looks finished.
parent=$(dirname "$dest")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.debian-source.XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-source -x "$dsc" "$work/tree" >&2
echo "$package $version" > "$work/tree/.debian-source"
rm -rf "$dest"
mv "$work/tree" "$dest"
echo "$version"
