#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need.
#
#     scripts/install-deps.sh [PACKAGE ...]
#
# With no arguments, the project's own list below; an entry "a|b|c" is
# served by any one of them. Only what is missing is installed: a package
# counts as present when it, or a package that provides its name, is
# installed (gnuplot-qt provides gnuplot-nox), so that a second run asks
# dpkg-query, finds everything present and needs neither root nor the
# network. Nothing is ever removed: where installing would remove a package
# (one that conflicts), the script says which and installs nothing.
set -euo pipefail

packages=(
  # build
  g++ cmake make
  # the series and grid tests, and the benchmark
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  # the plot's own drawing: AGG's templates, stb's TrueType reader and JPEG
  # writer, and DejaVu Sans, cut down with fontTools when the program is built
  libagg-dev libstb-dev fonts-dejavu-core python3-fonttools
  # the graph window
  qt6-base-dev libxcb1-dev libxau-dev libx11-dev pkgconf
  # images in terminals: kitty's compression; libsixel decodes the sixel
  # images in the tests
  zlib1g-dev libsixel-dev
  # window tests and screenshots: a virtual X server, a window manager,
  # tools that act like a user, and a pseudo-terminal driver
  xvfb xauth openbox xdotool wmctrl xclip imagemagick python3
  # saved graphs opened as a person would: PDF through poppler (and qpdf),
  # SVG through librsvg and xmllint; a decimal-comma locale made with
  # localedef
  poppler-utils librsvg2-bin qpdf libxml2-utils locales
  # terminals to show the graphs in: tmux (text), xterm as a VT340 and
  # mlterm (sixel), kitty (its own protocol, on Mesa's software OpenGL),
  # and an interactive shell with job control for Ctrl-Z
  tmux xterm mlterm kitty libgl1-mesa-dri dash
  # the terminal images' benchmark: gnuplot's sixelgd terminal side by
  # side; any of its builds has it
  "gnuplot-nox|gnuplot-qt|gnuplot-x11"
  # the start-up benchmark: the same graph drawn by matplotlib, side by side
  python3-matplotlib
  # the Debian package (CPack with dpkg-shlibdeps, Debian's build flags),
  # lintian, a clean Debian to install it into, and the checks of the
  # manual, the desktop entry and the AppStream metadata
  dpkg-dev lintian mmdebstrap man-db desktop-file-utils appstream
  # the installed window's class, as the desktop entry names it
  x11-utils
  # native Wayland windows: the probe's library, Qt's plugin, and for the
  # tests a compositor and a clipboard client
  libwayland-dev qt6-wayland weston wl-clipboard
  # the Windows program: the MinGW-w64 cross compiler (POSIX threads) and
  # zlib for it, and wine to run its tests (and unzip to look in its zip)
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 unzip
)
if (($# > 0)); then
  packages=("$@")
fi

# Every name an installed package answers to: its own, and what it provides.
declare -A present=()
while IFS=$'\t' read -r status name provides; do
  [[ "$status" == installed ]] || continue
  present["$name"]=1
  IFS=',' read -r -a provided <<<"$provides"
  for entry in "${provided[@]}"; do
    entry="${entry%%(*}"         # a version, if any
    entry="${entry//[[:space:]]/}"
    [[ -n "$entry" ]] && present["$entry"]=1
  done
done < <(dpkg-query -W -f='${db:Status-Status}\t${Package}\t${Provides}\n' 2>/dev/null || true)

missing=()
for wanted in "${packages[@]}"; do
  served=false
  IFS='|' read -r -a alternatives <<<"$wanted"
  for alternative in "${alternatives[@]}"; do
    if [[ -n "${present[$alternative]:-}" ]]; then
      served=true
      break
    fi
  done
  $served || missing+=("${alternatives[0]}")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get is not available; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi

if ((EUID == 0)); then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and installing them needs root (sudo is not available): ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q

# What apt would remove to install them: nothing may be. Where something
# would, each missing package is tried alone, to name the one that
# conflicts.
removed_by() {
  apt-get -s -q install --no-install-recommends "$@" 2>/dev/null |
    sed -n 's/^Remv \([^ ]*\).*/\1/p' | tr '\n' ' ' | sed 's/ $//'
}
if [[ -n "$(removed_by "${missing[@]}")" ]]; then
  for package in "${missing[@]}"; do
    removed=$(removed_by "$package")
    if [[ -n "$removed" ]]; then
      echo "install-deps: installing $package would remove $removed, which conflicts with it; nothing was installed" >&2
      exit 1
    fi
  done
  echo "install-deps: installing ${missing[*]} together would remove $(removed_by "${missing[@]}"); nothing was installed" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends --no-remove "${missing[@]}"
