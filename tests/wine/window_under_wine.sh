#!/bin/sh
# krivka.exe's window under wine, on an X server the Linux build's window tests start for it and
# read back. Usage: window_under_wine.sh PREFIX KRIVKA_EXE WINE_WINDOW_TESTS; 77 where wine or
# the Linux build's tests are missing, or where they skip (no Xvfb).
prefix=$1
program=$2
tests=$3
[ -x "$tests" ] || { echo "no window tests of the Linux build at '$tests': skipped"; exit 77; }
if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
else
    wine=$(command -v wine64 || command -v wine) || { echo "needs Debian's package wine64"; exit 77; }
fi
# A wine server of the prefix left from a test without a display would serve this one too.
WINEPREFIX="$prefix" "$(command -v wineserver || echo /usr/lib/wine/wineserver)" -w
output=$(KRIVKA_WINE="$wine" KRIVKA_WINE_PREFIX="$prefix" KRIVKA_WINDOWS_PROGRAM="$program" \
    "$tests" 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] && echo "$output" | grep -q '^\[  SKIPPED \]' && exit 77
exit $status
