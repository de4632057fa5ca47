#!/usr/bin/env bash
# krivka.exe under wine in a real terminal (tmux, 80x25), where wine gives it a console: the
# intro, the braille graph of sin(x), a key back to the prompt, Enter alone to end, the terminal
# left as it was found; Ctrl-C at the prompt; the console's code page put back after a graph. 77
# where tmux or wine is missing.
# Usage: tmux_session.sh PREFIX KRIVKA_EXE SOURCE_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
krivka=$2
source_dir=$3
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
"$here/with_wine.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1
[ $? -eq 77 ] && { echo "wine is not installed: skipped"; exit 77; }

work=$(mktemp -d)
socket="krivka-wine-e2e-$$"
failures=0
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmux -L "$socket" capture-pane -p -t krivka 2>/dev/null; }
pane() { tmux -L "$socket" display -p -t krivka "$1" 2>/dev/null; }
keys() { tmux -L "$socket" send-keys -t krivka "$@"; }

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    screen
    failures=$((failures + 1))
}

# Waits until the screen shows the text (a grep pattern), at most 20 s: wine starts slowly.
wait_for() {
    for _ in $(seq 200); do
        screen | grep -q -E -- "$1" && return 0
        sleep 0.1
    done
    fail "waited in vain for: $1"
    return 1
}

wait_for_exit() {
    for _ in $(seq 200); do
        [ -s "$work/exit" ] && return 0
        sleep 0.1
    done
    fail "krivka did not end"
    return 1
}

# Starts krivka, or the Windows command line given, in a new tmux pane.
start() {
    local command=("$krivka")
    [ $# -gt 0 ] && command=("$@")
    rm -f "$work/exit" "$work/stty.before" "$work/stty.after"
    cat >"$work/run.sh" <<SCRIPT
cd "$source_dir"
stty -g >"$work/stty.before"
"$here/with_wine.sh" "$prefix" ${command[@]@Q}
echo \$? >"$work/exit.tmp"
# Wine's console process puts the terminal's modes back a moment after the program has ended.
for _ in \$(seq 50); do
    [ "\$(stty -g)" = "\$(cat "$work/stty.before")" ] && break
    sleep 0.1
done
stty -g >"$work/stty.after"
mv "$work/exit.tmp" "$work/exit"
sleep 60
SCRIPT
    tmux -L "$socket" -f /dev/null new-session -d -s krivka -x 80 -y 25 \
        env LC_ALL=C.UTF-8 bash "$work/run.sh"
    wait_for '^f\(x\):=$'
}

# The program has ended with the code, on the main screen, cursor shown, tty modes as before.
expect_end() {
    wait_for_exit || return
    [ "$(cat "$work/exit")" = "$1" ] || fail "exit code $(cat "$work/exit"), expected $1"
    cmp -s "$work/stty.before" "$work/stty.after" || fail "stty changed"
    [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
    [ "$(pane '#{cursor_flag}')" = 1 ] || fail "cursor hidden"
    tmux -L "$socket" kill-server 2>/dev/null
}

# 1. The intro, the graph of sin(x), a key, Enter alone. Wine's console counts the bytes of an
# escape sequence as cells, so a line that holds one wraps early: the texts are looked for, not
# their rows.
start
intro=$(screen)
grep -q "^krivka 1.0.0 - autori projektu krivk" <<<"$intro" || fail "title"
grep -q "^Zadejte predpis pro funkci f(x).$" <<<"$intro" || fail "the prompt's first line"
grep -q "^Pokud chcete skoncit, stisknete pouze Enter." <<<"$intro" || fail "the prompt's second line"
grep -q "^Zadejte z pro zmenu meritka" <<<"$intro" || fail "help.txt"

keys 'sin(x)' Enter
wait_for '17\.5'
[ "$(pane '#{alternate_on}')" = 1 ] || fail "graph not on the alternate screen"
screen | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' || fail "no braille"
screen | grep -q '^f(x):=' && fail "the prompt shows with the graph"
keys Space
wait_for '^f\(x\):=$'
[ "$(pane '#{alternate_on}')" = 0 ] || fail "graph screen not left"
keys Enter
expect_end 0

# 2. Ctrl-C at the prompt ends with the code of an interrupt, once the line editor has shown what
# was typed.
start
keys 'si'
wait_for '^f\(x\):=.*si'
keys C-c
expect_end 130

# 3. The console's code page is what it was before krivka: the command line writes it down before
# and after. (Ctrl-C ends the command line with krivka, leaving nobody to ask after it.)
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
start cmd /c "chcp >$(windows_path "$work/page.before") & $(windows_path "$krivka") & chcp >$(windows_path "$work/page.after")"
keys 'sin(x)' Enter
wait_for '17\.5'
keys Space
wait_for '^f\(x\):=$'
keys Enter
if wait_for_exit; then
    before=$(tr -d '\r' <"$work/page.before" 2>/dev/null)
    after=$(tr -d '\r' <"$work/page.after" 2>/dev/null)
    grep -q "^Active code page: [0-9]" <<<"$before" || fail "no code page before krivka"
    [ "$before" = "$after" ] || fail "'$after' after krivka, '$before' before"
    cmp -s "$work/stty.before" "$work/stty.after" || fail "stty changed"
fi
tmux -L "$socket" kill-server 2>/dev/null

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "tmux end-to-end under wine: all passed"
