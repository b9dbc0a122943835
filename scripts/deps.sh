#!/usr/bin/env bash
# Installs the Debian packages the build needs. Run as root it installs what is
# missing; run as anyone else it prints the exact apt line and fails.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  dpkg-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
# Box2D is compiled from Debian's source package (cmake/Box2D.cmake), which
# scripts/debian-source.sh fetches with apt and unpacks with dpkg-dev.
# scripts/make_sounds.py, which remakes content/sounds, needs only python3 (not needed to build).
# Extra packages for ./test: the window smoke test, clang for the sanitizer
# build (with its sanitizer runtimes) and clang-format for the layout check.
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth xdotool clang libclang-rt-14-dev clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
