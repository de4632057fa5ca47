#!/usr/bin/env bash
# krivka in a real terminal (tmux, 80x25): the intro, two graphs, quitting and Ctrl-C, with the
# terminal left as it was found every time.
set -u
krivka=$1
source_dir=$2
command -v tmux >/dev/null || { echo "needs Debian's package tmux"; exit 77; }

wait_tenths=100
source "$(dirname "$0")/../support/tmux_session.sh"

start() { start_command "$krivka"; }

# The end as expect_end has it, and no row in the program's colours left, the scrollback's
# included: its text stays in the terminal's own (a line that stays, given as a grep pattern).
expect_end_without_colour() {
    wait_for_exit "$2" || return
    expect_no_colour "$2"
    [ -z "${3-}" ] || screen | grep -q -E -- "$3" || fail "$2: no line $3 left"
    expect_end "$1"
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
expect_end_without_colour 0 "the empty line" '^krivka 1\.0\.0 - '

# 2. Ctrl-C at the prompt.
start
keys 'si'
keys C-c
expect_end_without_colour 130 "Ctrl-C at the prompt" '^f\(x\):=si$'

# 3. Ctrl-C while the graph is shown.
start
keys 'x^2' Enter
wait_for '17\.5'
keys C-c
expect_end_without_colour 130 "Ctrl-C on the graph"

# 4. The end of input at the prompt, after a graph.
start
keys 'sin(x)' Enter
wait_for '17\.5'
keys q
wait_for '^f\(x\):=$'
keys C-d
expect_end_without_colour 0 "the end of input"

# 5. Ctrl-\ at the prompt: the program ends by the signal.
start
keys 'x'
keys 'C-\'
expect_end_without_colour 131 "Ctrl-\\"

# 6. Ctrl-Z in an interactive shell, which has job control: while stopped, no row keeps the
# program's colours and the prompt line stands; fg brings it back.
rm -f "$work/exit"
new_session -x 80 -y 25 \
    env LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i
keys "cd ${source_dir@Q} && ${krivka@Q}" Enter
wait_for '^f\(x\):=$'
keys 'sin'
wait_for '^f\(x\):=sin$'
keys C-z
wait_for 'Stopped'
expect_no_colour "stopped by Ctrl-Z"
screen | grep -q '^f(x):=sin$' || fail "the prompt line did not stay while stopped"
keys "fg; echo \$? >${work@Q}/exit" Enter
# Back: the help text below the prompt, which the stop erased, is drawn again.
wait_for '^Vzorec v promenne x'
wait_for '^f\(x\):=sin$'
keys C-u Enter
wait_for_exit "the empty line after fg"
[ "$(cat "$work/exit" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/exit") after fg"
expect_no_colour "the empty line after fg"
tmux -S "$socket" kill-server 2>/dev/null

# 5. krivka --probe in a pane, its report into a file: tmux and what it said, the probe of tmux's
# own device attributes and its reply, the display and why; the pane shows nothing of it.
rm -f "$work/exit"
new_session -x 80 -y 25 \
    env LC_ALL=C.UTF-8 sh -c "'$krivka' --probe >'$work/report.txt'; echo \$? >'$work/exit'; sleep 60"
if wait_for_exit; then
    [ "$(cat "$work/exit")" = 0 ] || fail "krivka --probe ended with $(cat "$work/exit")"
    report=$(cat "$work/report.txt")
    for line in 'multiplexer: tmux (TMUX is set)' \
        'pictures through it: cannot pass, as 0 terminals show the pane, not one'; do
        grep -qxF -- "$line" <<<"$report" || fail "no line '$line' in the report:"$'\n'"$report"
    done
    grep -qE '^tmux display-message said: (0|1|on|off|all)\|' <<<"$report" ||
        fail "what tmux said: $report"
    grep -qxF 'display: braille, as no terminal shows the tmux pane, and the locale is UTF-8' \
        <<<"$report" || fail "the display and why: $report"
    grep -qE '^probe device attributes: \\e\[c -> \\e\[\?[0-9;]*c in [0-9.]+ ms$' <<<"$report" ||
        fail "tmux's device attributes: $report"
    [ -z "$(screen | tr -d ' \n')" ] || fail "the pane shows something of the probe"
fi
tmux -S "$socket" kill-server 2>/dev/null

finish "tmux end-to-end"
