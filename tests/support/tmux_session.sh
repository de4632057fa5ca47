# Sourced by the scripts that run krivka in a real terminal, a tmux pane of 80x25: the session,
# its screen, the keys, the waits and the check that the program left the terminal as it found
# it. The script sets first:
#   source_dir    the folder the program runs in (help.txt)
#   wait_tenths   how long wait_for and wait_for_exit wait, in tenths of a second
#   modes_settle  (optional) 1 where another process gives the terminal's modes back a moment
#                 after the program ended, as wine's console does: the modes are read once they
#                 are back, for at most 5 s
#   pane_columns  (optional) the pane's width at the start, 80 unless set
# and calls finish at the end.

work=$(mktemp -d)
failures=0
cleanup() {
    for server in "$work"/tmux-*; do
        [ -S "$server" ] && tmux -S "$server" kill-server 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Each session has a server of its own, its socket in $work: a server told to end goes on
# accepting clients for a moment, and a session started on its socket then would end with it.
sessions=0
socket=""
new_session() {
    sessions=$((sessions + 1))
    socket="$work/tmux-$sessions"
    tmux -S "$socket" -f /dev/null new-session -d -s krivka "$@"
}

screen() { tmux -S "$socket" capture-pane -p -t krivka 2>/dev/null; }
pane() { tmux -S "$socket" display -p -t krivka "$1" 2>/dev/null; }
keys() { tmux -S "$socket" send-keys -t krivka "$@"; }

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    screen
    failures=$((failures + 1))
}

# Waits until the screen shows the text (a grep pattern).
wait_for() {
    for _ in $(seq "$wait_tenths"); do
        screen | grep -q -E -- "$1" && return 0
        sleep 0.1
    done
    fail "waited in vain for: $1"
    return 1
}

wait_for_exit() {
    for _ in $(seq "$wait_tenths"); do
        [ -s "$work/exit" ] && return 0
        sleep 0.1
    done
    fail "krivka did not end${1:+ after $1}"
    return 1
}

# Runs the words given as a command in a new pane, in source_dir, and waits for the prompt. The
# terminal's modes are written down before and after, the exit code into $work/exit.
start_command() {
    local settle=""
    if [ "${modes_settle:-0}" = 1 ]; then
        settle=$(cat <<SETTLE
for _ in \$(seq 50); do
    [ "\$(stty -g)" = "\$(cat "$work/stty.before")" ] && break
    sleep 0.1
done
SETTLE
)
    fi
    rm -f "$work/exit" "$work/stty.before" "$work/stty.after"
    cat >"$work/run.sh" <<SCRIPT
cd "$source_dir"
stty -g >"$work/stty.before"
${*@Q}
echo \$? >"$work/exit.tmp"
$settle
stty -g >"$work/stty.after"
mv "$work/exit.tmp" "$work/exit"
sleep 60
SCRIPT
    new_session -x "${pane_columns:-80}" -y 25 env LC_ALL=C.UTF-8 bash "$work/run.sh"
    wait_for '^f\(x\):=$'
}

# Waits until the screen is the one given, row for row.
wait_for_screen() {
    for _ in $(seq "$wait_tenths"); do
        [ "$(screen)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "waited in vain for the screen:"$'\n'"$1"
    return 1
}

# The program has ended with the code, on the main screen, cursor shown, tty modes as before.
expect_end() {
    wait_for_exit || return
    [ "$(cat "$work/exit")" = "$1" ] || fail "exit code $(cat "$work/exit"), expected $1"
    cmp -s "$work/stty.before" "$work/stty.after" || fail "stty changed"
    [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
    [ "$(pane '#{cursor_flag}')" = 1 ] || fail "cursor hidden"
    tmux -S "$socket" kill-server 2>/dev/null
}

# No row the program wrote keeps a colour, text or background, in the pane or its scrollback:
# capture-pane -e shows none but the resets to the terminal's own. What to say with the failure.
expect_no_colour() {
    local colours
    colours=$(tmux -S "$socket" capture-pane -e -p -S - -t krivka 2>/dev/null |
        grep -o $'\e\[[0-9;]*m' | grep -v -E $'^\e\\[(0|39|49|39;49|)m$' | sort -u | cat -v)
    [ -z "$colours" ] || fail "$1: colours left in the pane: $colours"
}

# The end of the script: how many checks failed, and the exit code that says so.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures failed"
        exit 1
    fi
    echo "$1: all passed"
    exit 0
}
