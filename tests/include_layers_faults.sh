#!/usr/bin/env bash
# The include rule fails on each kind of fault it is there for, planted one at a time in a copy of
# the code's folders, and passes on the copy as it is.
# Usage: include_layers_faults.sh RULE SOURCE_DIR
set -u
rule=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# plant NAME EXPECTED COMMAND...: the rule, on a fresh copy changed by COMMAND (run inside it),
# fails and says EXPECTED.
plant() {
    local name=$1 expected=$2
    shift 2
    rm -rf "$work/tree"
    mkdir "$work/tree"
    (cd "$source_dir" && cp -r dialogue plot formula platform "$work/tree/")
    (cd "$work/tree" && "$@")
    local output status=0
    output=$("$rule" "$work/tree" 2>&1) || status=$?
    if [ "$status" -eq 0 ] || [[ "$output" != *"$expected"* ]]; then
        echo "FAIL: $name: exit $status, expected \"$expected\" in:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

add_line() { printf '%s\n' "$2" >>"$1"; }

rm -rf "$work/tree" && mkdir "$work/tree" &&
    (cd "$source_dir" && cp -r dialogue plot formula platform "$work/tree/")
if ! "$rule" "$work/tree" >/dev/null; then
    echo "FAIL: the rule refuses the code as it is"
    failures=$((failures + 1))
fi
plant "a folder above" "includes from plot/" \
    add_line platform/terminal/escapes.cpp '#include "plot/plot.h"'
plant "a folder above, indented" "includes from dialogue/" \
    add_line plot/axes.cpp '  #  include "dialogue/dialogue.h"'
plant "a relative path up" "runs up" \
    add_line platform/terminal/escapes.cpp '#include "../../plot/plot.h"'
plant "a relative path up within its own folder" "runs up" \
    add_line platform/screen/graphics.cpp '#include "../screen/graphics.h"'
plant "an unlisted folder" "platform/extra/ is not in the list" mkdir platform/extra
plant "a file on platform's level" "is in no folder" touch platform/loose.cpp

[ "$failures" -eq 0 ] || exit 1
echo "the include rule catches every planted fault"
