#!/usr/bin/env bash
# krivka in a real terminal (tmux, 80x25): the intro, two graphs, quitting and Ctrl-C, with the
# terminal left as it was found every time.
set -u
krivka=$1
source_dir=$2
command -v tmux >/dev/null || { echo "needs Debian's package tmux"; exit 77; }

socket_name=krivka-e2e
wait_tenths=100
source "$(dirname "$0")/../support/tmux_session.sh"

start() { start_command "$krivka"; }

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

# 4. Narrower while typing: tmux re-wraps the lines the pane shows, and the program draws its
# screen anew at the new size as a start at that size draws it, with all that was typed on the
# prompt's line and the cursor at its end.
pane_columns=50 start
keys 'sin(x)*x'
wait_for '^f\(x\):=sin\(x\)\*x$'
fresh=$(screen)
fresh_cursor=$(pane '#{cursor_x},#{cursor_y}')
keys C-u Enter
expect_end 0
start
keys sin
wait_for '^f\(x\):=sin$'
tmux -L "$socket" resize-window -t krivka -x 50 -y 25
keys '(x)*x'
wait_for_screen "$fresh"
[ "$(pane '#{cursor_x},#{cursor_y}')" = "$fresh_cursor" ] ||
    fail "cursor at $(pane '#{cursor_x},#{cursor_y}'), at $fresh_cursor after a start at 50 columns"
keys Enter
wait_for '15\.0'
keys q
wait_for '^f\(x\):=$'
keys Enter
expect_end 0

finish "tmux end-to-end"
