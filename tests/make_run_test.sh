#!/usr/bin/env bash
# `make run` in a fresh build folder builds the program and starts it, and builds nothing else;
# the program it built finds help.txt from any folder.
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A Debug build without link-time optimisation is the quickest to make; the targets are the same.
CMAKE_BUILD_TYPE=Debug make -C "$source_dir" --no-print-directory run BUILD="$work/build" JOBS=4 \
    </dev/null >"$work/out" 2>&1
code=$?
[ "$code" = 0 ] || fail "make run ended with $code"
[ -x "$work/build/krivka" ] || fail "no program built"
grep -q 'f(x):=' "$work/out" || fail "the program did not start"
# ./build/krivka started from another folder finds the project's help.txt.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && printf '\n' | "$work/build/krivka") >"$work/elsewhere.out" 2>&1 ||
    fail "build/krivka from another folder ended with $?: $(tail -1 "$work/elsewhere.out")"
grep -q -F -- "$(head -n 1 "$source_dir/help.txt")" "$work/elsewhere.out" ||
    fail "build/krivka from another folder did not show help.txt"
for target in tests/krivka_tests bench/krivka_bench; do
    [ -e "$work/build/$target" ] && fail "built $target too"
done
if [ "$failures" -gt 0 ]; then
    tail -20 "$work/out"
    exit 1
fi
echo "make run: only the program built"
