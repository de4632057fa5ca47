#!/bin/sh
# Runs a Windows program under wine with the build folder's own prefix and no display: no Mono or
# Gecko installer, no menu entries written to the home folder, no debug chatter.
# Usage: with_wine.sh PREFIX PROGRAM [ARGUMENT...]; ends with 77 where wine is missing.
prefix=$1
shift
if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
else
    wine=$(command -v wine64 || command -v wine) || { echo "needs Debian's package wine64"; exit 77; }
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
exec "$wine" "$@"
