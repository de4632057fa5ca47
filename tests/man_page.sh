#!/bin/sh
# The man page renders without a single warning, under groff and under man, and tells what the
# program does: every variable it reads, every key of the line editor, what a file of formulas
# may hold. Skipped (77) where groff is missing.
# Usage: man_page.sh PAGE SOURCE_DIR
page="$1"
source_dir="$2"
command -v groff >/dev/null 2>&1 || { echo "needs Debian's package groff-base"; exit 77; }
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

# Every variable the program reads is under ENVIRONMENT.
environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH FILES/p' "$page")
variables=$(grep -rhoE 'Environment\("[A-Za-z_]+"\)' "$source_dir/platform" "$source_dir/dialogue" \
    "$source_dir/plot" | sed 's/.*("\(.*\)")/\1/' | sort -u)
[ -n "$variables" ] || { echo "no variables found in $source_dir"; status=1; }
for variable in $variables; do
    printf '%s\n' "$environment" | grep -qw "$variable" ||
        { echo "ENVIRONMENT does not name $variable"; status=1; }
done

# Every key the line editor takes is named: the keys by their names, Ctrl and a letter as Ctrl-X.
editor=$(find "$source_dir/platform" -name line_editor.cpp | head -n 1)
[ -n "$editor" ] || { echo "no line_editor.cpp under $source_dir/platform"; status=1; }
# A case that only breaks is a key the editor passes over.
keys=$(awk '/case KeyKind::[A-Za-z]+:/ {
                label = $0; sub(/.*case KeyKind::/, "", label); sub(/:.*/, "", label)
                pending = pending " " label; next
            }
            pending != "" { if ($0 !~ /^[ \t]*break;/) taken = taken pending; pending = "" }
            END { print taken }' "$editor")
[ -n "$keys" ] || { echo "no keys found in $editor"; status=1; }
for key in $keys; do
    case $key in Text | Enter | EndOfInput | Control) continue ;; esac
    grep -qw "$key" "$page" || { echo "the key $key is not named"; status=1; }
done
letters=$(grep -oE "case '[A-Z]':" "$editor" | cut -c7 | sort -u)
[ -n "$letters" ] || { echo "no Ctrl keys found in $editor"; status=1; }
for letter in $letters; do
    grep -q "Ctrl\\\\-$letter\\b" "$page" || { echo "Ctrl-$letter is not named"; status=1; }
done

# Input that is not a terminal: its lines are read as typed, the z line and its number too.
sed -n '/standard input is not a terminal/,/^\.\(PP\|SH\)/p' "$page" | grep -q '^\.B z$' ||
    { echo "the lines of a file: z and its number are not named"; status=1; }

# The terminal is asked as the program starts; only on Windows at the first graph.
if grep -in 'at the first graph' "$page" | grep -v Windows; then
    echo "the page says the terminal is asked at the first graph"
    status=1
fi
# A file of Sixel data: the page says what it holds and how to show it.
if grep -q 'graph\.six' "$page" && ! grep -q '^cat graph\.six' "$page"; then
    echo "the page writes graph.six but does not say how to show it"
    status=1
fi
exit $status
