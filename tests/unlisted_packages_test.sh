#!/usr/bin/env bash
# packages/unlisted, which CI runs over a trace of the tests, names a package that a program
# uses and no list brings: tmux, and kitty's terminfo entry that tmux's client reads, traced as
# the tmux tests use them, are caught against the build's list alone and pass with the tests'.
# Usage: unlisted_packages_test.sh SOURCE_DIR
set -u
source_dir=$1
command -v strace >/dev/null || { echo "needs Debian's package strace"; exit 77; }
command -v tmux >/dev/null || { echo "needs Debian's package tmux"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# tmux's client on a terminal of script's, as xterm-kitty; the session ends with its command.
strace -f --seccomp-bpf -qq -y -Y -e trace=execve,execveat,open,openat,openat2,getdents64 \
    -e status=successful -o "$work/trace" \
    script -qec "TERM=xterm-kitty tmux -S '$work/socket' -f /dev/null new-session true" /dev/null \
    </dev/null >"$work/tmux" 2>&1 || fail "tmux did not run as xterm-kitty: $(cat "$work/tmux")"

cd "$source_dir" || exit 1
if packages/unlisted "$work/trace" packages/build.txt packages/optional.txt >"$work/out" 2>&1; then
    fail "tmux passed against the build's list: $(cat "$work/out")"
fi
grep -q '^    tmux (/usr/bin/tmux, by ' "$work/out" || fail "tmux is not named: $(cat "$work/out")"
grep -q '^    kitty-terminfo (/usr/share/terminfo/x/xterm-kitty, by tmux' "$work/out" ||
    fail "kitty-terminfo is not named: $(cat "$work/out")"
packages/unlisted "$work/trace" packages/build.txt packages/tests.txt packages/optional.txt \
    >"$work/out" 2>&1 ||
    fail "not passed with the tests' list: $(cat "$work/out")"

[ "$failures" -eq 0 ] || exit 1
echo "packages/unlisted names tmux and kitty-terminfo where no list has them"
