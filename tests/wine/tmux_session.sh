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
command -v tmux >/dev/null || { echo "needs Debian's package tmux"; exit 77; }
"$here/with_wine.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1
[ $? -eq 77 ] && { echo "needs Debian's package wine64"; exit 77; }

# Wine starts slowly.
wait_tenths=200
modes_settle=1
source "$here/../support/tmux_session.sh"

# Starts krivka, or the Windows command line given, in a new tmux pane.
start() {
    local command=("$krivka")
    [ $# -gt 0 ] && command=("$@")
    start_command "$here/with_wine.sh" "$prefix" "${command[@]}"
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
tmux -S "$socket" kill-server 2>/dev/null

finish "tmux end-to-end under wine"
