#!/bin/sh
# The man page renders without a single warning, under groff and under man; skipped (77) where
# groff is missing.
page="$1"
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
[ -f "$page" ] || { echo "no man page at $page"; exit 1; }
status=0
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || status=1
if [ -n "$warnings" ]; then
    echo "groff -man -Tutf8 -ww -z $page:"
    echo "$warnings"
    status=1
fi
if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || status=1
    if [ -n "$warnings" ]; then
        echo "man --warnings -l $page:"
        echo "$warnings"
        status=1
    fi
fi
# Every section the page promises is there.
for section in NAME SYNOPSIS DESCRIPTION FORMULAS DISPLAYS ENVIRONMENT FILES "EXIT STATUS" \
               EXAMPLES AUTHORS; do
    grep -q "^\.SH \"\{0,1\}$section\"\{0,1\}\$" "$page" || { echo "no section $section"; status=1; }
done
exit $status
