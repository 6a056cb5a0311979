#!/usr/bin/env bash
# Installs what building and testing q3m needs on Debian 12, when it is missing.
set -euo pipefail
# Graphics: SDL2 for the window, libpng and zlib for pictures and fonts, the VGA console
# fonts of console-setup-linux; Xvfb, xwd, xwininfo and xdotool for the window's test.
# Clang and its sanitizer runtimes build the test tree.
pkgs=(build-essential clang libclang-rt-14-dev cmake ninja-build lld pkg-config libncurses-dev libgtest-dev libgmock-dev
      libbenchmark-dev tmux python3 gputils srecord
      libsdl2-dev libpng-dev zlib1g-dev console-setup-linux xvfb x11-apps x11-utils xdotool)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
