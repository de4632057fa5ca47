#!/bin/sh
# Makes the wine prefix the Windows tests share, once, before any of them runs.
# Usage: prepare_prefix.sh PREFIX
here=$(dirname "$0")
prefix=$1
[ -f "$prefix/system.reg" ] && exit 0
"$here/with_wine.sh" "$prefix" wineboot --init || exit $?
# wineboot returns before the registry is written out; the wine server writes it as it ends.
WINEPREFIX="$prefix" "$(command -v wineserver || echo /usr/lib/wine/wineserver)" -w
[ -f "$prefix/system.reg" ] || { echo "no wine prefix made in $prefix"; exit 1; }
