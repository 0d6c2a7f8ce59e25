#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need.
# Only what is missing is installed: a second run asks dpkg-query, finds
# everything present and needs neither root nor the network.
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
  # saved graphs opened as a person would: PDF through poppler, SVG through
  # librsvg; a decimal-comma locale made with localedef
  poppler-utils librsvg2-bin qpdf libxml2-utils locales
  # terminals to show the graphs in: tmux (text), xterm as a VT340 and
  # mlterm (sixel), kitty (its own protocol, on Mesa's software OpenGL),
  # and an interactive shell with job control for Ctrl-Z
  tmux xterm mlterm kitty libgl1-mesa-dri dash
  # the terminal images' benchmark: gnuplot's sixelgd terminal side by side
  gnuplot-nox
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

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$package")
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

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
