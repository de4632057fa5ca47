#!/bin/sh
# The README tells what the program does: it names every variable the program reads, says when
# the terminal is asked, and where it writes a Sixel file, how to show it.
# Usage: readme.sh SOURCE_DIR
source_dir="$1"
readme="$source_dir/README.md"
[ -f "$readme" ] || { echo "no README at $readme"; exit 1; }
status=0
variables=$(grep -rhoE 'Environment\("[A-Za-z_]+"\)' "$source_dir/platform" "$source_dir/dialogue" \
    "$source_dir/plot" | sed 's/.*("\(.*\)")/\1/' | sort -u)
[ -n "$variables" ] || { echo "no variables found in $source_dir"; status=1; }
for variable in $variables; do
    grep -q "\`$variable\`" "$readme" || { echo "the README does not name $variable"; status=1; }
done
# The terminal is asked as the program starts; only on Windows at the first graph.
if grep -n 'at the first graph' "$readme" | grep -v Windows; then
    echo "the README says the terminal is asked at the first graph"
    status=1
fi
if grep -q 'graph\.six' "$readme" && ! grep -q 'cat graph\.six' "$readme"; then
    echo "the README writes graph.six but does not say how to show it"
    status=1
fi
exit $status
