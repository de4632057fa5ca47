#!/usr/bin/env bash
# krivka.exe under wine with its input and output not a console (pipes, files, NUL): for each
# dialogue of the table its output, its standard error and its exit code equal the Linux
# build's, byte for byte.
# Usage: piped_dialogues.sh PREFIX KRIVKA_EXE LINUX_KRIVKA SOURCE_DIR; 77 where wine or the Linux
# build is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
windows=$2
linux=$3
source_dir=$4
[ -x "$linux" ] || { echo "no Linux build of krivka at '$linux': skipped"; exit 77; }
"$here/with_wine.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1
[ $? -eq 77 ] && { echo "needs Debian's package wine64"; exit 77; }

# One wine server for all the runs, kept from one to the next: a program started just as the
# server of the one before it shuts down can find no server and end with no output.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
WINEPREFIX="$prefix" "$wineserver" -p
work=$(mktemp -d)
trap 'rm -rf "$work"; WINEPREFIX="$prefix" "$wineserver" -k' EXIT
failures=0

long=$(printf 'x+%.0s' $(seq 150))1

# name | help.txt (copy, missing, folder, crlf, beside) | environment | argument | input, as
# printf reads it. "missing": in neither the current folder nor beside the program, whose
# folders the message names; "beside": for krivka.exe only beside it, for Linux's krivka in the
# current folder.
dialogues=(
    "sine|copy|||sin(x)\n\n"
    "two_formulas|copy|||sin(x)\nx^2-3*x\n\n"
    "zoom_32|copy|||z\n32\nsin(x)\n\n"
    "zoom_refused|copy|||z\n0\nz\n500\nz\nabc\n1/x\n\n"
    "enter_alone|copy|||\n"
    "no_input|copy|||"
    "last_line_without_end|copy|||cos(P*x/4)"
    "crlf_lines|copy|||sin(x)\r\nodm(abs x)\r\n\r\n"
    "formula_error|copy|||x+1)\n"
    "long_formula|copy|||$long\n\n"
    "not_ascii|copy|||sin(x)\xc3\xa9\n\xff\n\n"
    "help_missing|missing|||sin(x)\n"
    "help_beside_the_program|beside|||sin(x)\n\n"
    "help_a_folder|folder|||sin(x)\n"
    "help_crlf_and_ctrl_z|crlf|||sin(x)\n\n"
    "braille_asked_for|copy|KRIVKA_DISPLAY=braille||sin(x)\n\n"
    "unknown_display|copy|KRIVKA_DISPLAY=pixels||sin(x)\n\n"
    "dumb_terminal|copy|TERM=dumb||2^x\n\n"
    "version|copy||--version|"
    "usage|copy||--help|"
    "short_version|copy||-V|"
    "short_usage|copy||-h|"
    "unknown_argument|copy||--zoom|sin(x)\n"
)

# krivka.exe alone in a folder, and with help.txt beside it; Linux's krivka alone too, away from
# the build tree's share/krivka/help.txt.
mkdir "$work/alone" "$work/beside"
cp "$windows" "$work/alone/krivka.exe"
cp "$linux" "$work/alone/krivka"
cp "$windows" "$work/beside/krivka.exe"
cp "$source_dir/help.txt" "$work/beside/help.txt"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The folders a missing help.txt's message names differ between the systems.
without_folders() { sed 's/soubor neexistuje v .*$/soubor neexistuje v FOLDERS/' "$1"; }

prepare() {
    rm -rf "$work/run"
    mkdir "$work/run"
    case "$1" in
        copy) cp "$source_dir/help.txt" "$work/run/help.txt" ;;
        beside) [ "$2" = linux ] && cp "$source_dir/help.txt" "$work/run/help.txt" ;;
        folder) mkdir "$work/run/help.txt" ;;
        crlf) printf 'first line\r\nsecond\x1a line\r\nthird line' >"$work/run/help.txt" ;;
        missing) ;;
    esac
}

# Runs one build in the prepared folder: the output to a pipe, or to a file.
run() {
    local how=$1 environment=$2 argument=$3 input=$4 out=$5
    shift 5
    local arguments=()
    [ -n "$argument" ] && arguments=("$argument")
    (
        cd "$work/run" || exit 99
        [ -n "$environment" ] && export "${environment?}"
        if [ "$how" = pipe ]; then
            printf -- "$input" | "$@" "${arguments[@]}" 2>"$out.errors" | cat >"$out"
            exit "${PIPESTATUS[1]}"
        else
            printf -- "$input" >"$work/input"
            "$@" "${arguments[@]}" <"$work/input" >"$out" 2>"$out.errors"
        fi
    )
    echo $? >"$out.code"
}

for dialogue in "${dialogues[@]}"; do
    IFS='|' read -r name help environment argument input <<<"$dialogue"
    program=$windows
    linux_program=$linux
    [ "$help" = missing ] && program=$work/alone/krivka.exe && linux_program=$work/alone/krivka
    [ "$help" = beside ] && program=$work/beside/krivka.exe
    for how in pipe file; do
        prepare "$help" linux
        run "$how" "$environment" "$argument" "$input" "$work/linux" "$linux_program"
        prepare "$help" windows
        run "$how" "$environment" "$argument" "$input" "$work/windows" \
            "$here/with_wine.sh" "$prefix" "$program"
        if [ "$help" = missing ]; then
            line="Runtime error 2: help.txt: soubor neexistuje v $(windows_path "$work/run") ani v"
            line+=" $(windows_path "$work/alone")"
            grep -q -x -F "$line" "$work/windows" ||
                { echo "FAIL: $name ($how): no line '$line'"; failures=$((failures + 1)); }
            without_folders "$work/linux" >"$work/linux.plain" && mv "$work/linux.plain" "$work/linux"
            without_folders "$work/windows" >"$work/windows.plain" &&
                mv "$work/windows.plain" "$work/windows"
        fi
        if ! cmp -s "$work/linux" "$work/windows"; then
            echo "FAIL: $name ($how): the output differs from Linux"
            cmp "$work/linux" "$work/windows"
            echo "krivka.exe's exit code $(cat "$work/windows.code"), its standard error:"
            cat "$work/windows.errors"
            failures=$((failures + 1))
        elif ! cmp -s "$work/linux.errors" "$work/windows.errors"; then
            echo "FAIL: $name ($how): the standard error differs from Linux"
            cmp "$work/linux.errors" "$work/windows.errors"
            failures=$((failures + 1))
        elif ! cmp -s "$work/linux.code" "$work/windows.code"; then
            echo "FAIL: $name ($how): exit code $(cat "$work/windows.code"), on Linux $(cat "$work/linux.code")"
            failures=$((failures + 1))
        else
            echo "ok: $name ($how): $(wc -c <"$work/linux") bytes, $(wc -c <"$work/linux.errors")" \
                "on standard error, exit code $(cat "$work/linux.code")"
        fi
    done
done

# Input from NUL: the end of input at once.
prepare copy
(cd "$work/run" && "$linux" </dev/null >"$work/linux" 2>/dev/null; echo $? >"$work/linux.code")
(cd "$work/run" && "$here/with_wine.sh" "$prefix" "$windows" </dev/null >"$work/windows" 2>/dev/null
    echo $? >"$work/windows.code")
if cmp -s "$work/linux" "$work/windows" && cmp -s "$work/linux.code" "$work/windows.code"; then
    echo "ok: input from the null device"
else
    echo "FAIL: input from the null device"
    failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "piped dialogues under wine: all equal to Linux"
