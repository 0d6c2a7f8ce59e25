#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under wine, in a prefix of the build's own
# (WINEPREFIX, else build/windows/wine beside this script's tree), with
# wine's own messages off. The first run makes the prefix (a few seconds);
# a wineserver kept running (`wineserver -p`) makes every later start take
# milliseconds. Whoever starts the runs ends it: `scripts/wine_run.sh --end`.
#
#     scripts/wine_run.sh PROGRAM.exe [ARGUMENTS...]
#     scripts/wine_run.sh --end
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop integration, no Mono or Gecko installers asked for.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

# Debian's 64-bit loader and server, without the wrapper that asks for the
# 32-bit half.
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64

if [[ ${1:-} == --end ]]; then
  if [[ -d $WINEPREFIX ]]; then
    "$server" -k 2>/dev/null || true
    "$server" -w 2>/dev/null || true
  fi
  exit 0
fi

# The prefix is made once, by the first of the test programs that ctest
# starts side by side; the others wait for it.
mkdir -p "$(dirname "$WINEPREFIX")"
{
  flock 9
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
  fi
  # Kept running until --end: each test program then starts at once. The
  # services wine starts with its server are started here, away from the
  # caller's output: started by the first program, they would hold its pipe
  # open for as long as they run.
  if "$server" -p </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
} 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
