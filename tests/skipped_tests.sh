#!/usr/bin/env bash
# After a ctest run: one line for each skipped test, with its reason (the Debian package that
# would let it run). Under CI=true, where .ci/run has installed every list of packages/, a skip
# is a failure, but for the one kind of test that cannot hold as root: one whose name ends in
# `not_as_root`, skipped in a run as root.
# Usage: skipped_tests.sh CTEST_JUNIT_FILE (ctest --output-junit)
set -u
junit=$1
[ -f "$junit" ] || { echo "no ctest results at $junit"; exit 1; }

# NAME<tab>REASON for each skipped test: a GoogleTest's message after its "Skipped" line, else
# the last line the test printed.
skipped=$(awk '
    function unescape(text) {
        gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
        gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
        return text
    }
    /<testcase / {
        name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
        sub(/  # GetParam.*/, "", name)
        skipped = 0; reason = ""; after_skipped = 0; last = ""
    }
    /<skipped / { skipped = 1 }
    /<system-out>/ { sub(/.*<system-out>/, "") }
    {
        line = $0; sub(/<\/system-out>.*/, "", line)
        if (after_skipped && reason == "") reason = line
        if (line ~ /: Skipped$/) after_skipped = 1
        if (line != "" && line !~ /^\t*</) last = line
    }
    /<\/testcase>/ {
        if (skipped) print unescape(name) "\t" unescape(reason != "" ? reason : last)
    }' "$junit")
[ -n "$skipped" ] || exit 0

status=0
while IFS=$'\t' read -r name reason; do
    echo "skipped: $name: $reason"
    if [ "${CI-}" = true ]; then
        if [[ "$name" == *not_as_root && "$(id -u)" -eq 0 ]]; then
            continue
        fi
        echo "  a skipped test fails under CI=true: every package of packages/ is installed there"
        status=1
    fi
done <<<"$skipped"
exit $status
