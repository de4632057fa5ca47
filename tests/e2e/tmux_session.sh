#!/usr/bin/env bash
# krivka in a real terminal (tmux, 80x25): the intro, two graphs, quitting and Ctrl-C, with the
# terminal left as it was found every time.
set -u
krivka=$1
source_dir=$2
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
socket="krivka-e2e-$$"
failures=0
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    screen
    failures=$((failures + 1))
}

screen() { tmux -L "$socket" capture-pane -p -t krivka 2>/dev/null; }
pane() { tmux -L "$socket" display -p -t krivka "$1" 2>/dev/null; }
keys() { tmux -L "$socket" send-keys -t krivka "$@"; }

# Waits until the screen shows the text (a grep pattern), at most 10 s.
wait_for() {
    for _ in $(seq 100); do
        screen | grep -q -E -- "$1" && return 0
        sleep 0.1
    done
    fail "waited in vain for: $1"
    return 1
}

wait_for_exit() {
    for _ in $(seq 100); do
        [ -s "$work/exit" ] && return 0
        sleep 0.1
    done
    fail "krivka did not end"
    return 1
}

start() {
    rm -f "$work/exit" "$work/stty.before" "$work/stty.after"
    cat >"$work/run.sh" <<SCRIPT
cd "$source_dir"
stty -g >"$work/stty.before"
"$krivka"
echo \$? >"$work/exit.tmp"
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

# 1. Intro, a graph at zoom 16, the zoom entry, a graph at zoom 32, Enter alone.
start
intro=$(screen)
[ "$(sed -n 1p <<<"$intro")" = "krivka 1.0.0 - autori projektu krivka, kontakt: issue tracker projektu krivka" ] ||
    fail "title row"
[ "$(sed -n 3p <<<"$intro")" = "Zadejte predpis pro funkci f(x)." ] || fail "row 3"
sed -n 4p <<<"$intro" | grep -q "^Pokud chcete skoncit, stisknete pouze Enter." || fail "row 4"
sed -n 10p <<<"$intro" | grep -q "^Vzorec" || fail "help from row 10"

keys 'sin(x)' Enter
wait_for '17\.5'
[ "$(pane '#{alternate_on}')" = 1 ] || fail "graph not on the alternate screen"
screen | grep -q '7\.5' || fail "label 7.5"
screen | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' || fail "no braille"
keys Space
wait_for '^f\(x\):=$'
[ "$(pane '#{alternate_on}')" = 0 ] || fail "graph screen not left"

keys z Enter
wait_for '^Standardni hodnota: 16$'
keys 32 Enter
wait_for '^f\(x\):=$'
keys 'sin(x)' Enter
wait_for '10\.0'
screen | grep -q '17\.5' && fail "a zoom 16 label at zoom 32"
screen | grep -q -E '(^|[^0-9])5\.0' || fail "label 5.0 of zoom 32"
keys q
wait_for '^f\(x\):=$'
keys Enter
expect_end 0

# 2. Ctrl-C at the prompt.
start
keys 'si'
keys C-c
expect_end 130

# 3. Ctrl-C while the graph is shown.
start
keys 'x^2' Enter
wait_for '17\.5'
keys C-c
expect_end 130

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "tmux end-to-end: all passed"
