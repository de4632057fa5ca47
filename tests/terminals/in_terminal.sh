#!/bin/sh
# What a real terminal runs for the test, in FOLDER: on FOLDER/start (the window has its size)
# the terminal's answers recorded into FOLDER/answers, a line in the terminal's own colours,
# then on FOLDER/go the program, its exit code into FOLDER/status, and the window kept open
# until FOLDER/quit. Each wait is bounded, so that nothing outlives a test that gave up.
folder=$1
cd "$folder" || exit 1
wait_for() {
    tries=0
    while [ ! -e "$1" ] && [ "$tries" -lt 600 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
}
wait_for start
./record_answers answers.tmp 2>answers.err
mv answers.tmp answers 2>/dev/null
printf '\033[H\033[2Jkrivka-test\n'
: >ready
wait_for go
./krivka
echo $? >status.tmp
mv status.tmp status
wait_for quit
