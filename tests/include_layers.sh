#!/usr/bin/env bash
# The folders of code include one way, from the top down: dialogue/, plot/, formula/, then the
# platform's console/, screen/, input/, pictures/, terminal/ and files/. A file may include its
# own folder and the folders after it in that list, never one before it. Includes name their
# file from the top of the tree ("plot/plot.h") or beside them ("graphics.h"), never by "../",
# whose folder the rule could not tell.
# Usage: include_layers.sh SOURCE_DIR
set -u
cd "$1" || exit 1
layers=(dialogue plot formula platform/console platform/screen platform/input platform/pictures
        platform/terminal platform/files)
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
sources() { grep -n -E "$1" -r "${layers[@]}" --include='*.h' --include='*.cpp' 2>/dev/null; }

for ((i = 0; i < ${#layers[@]}; i++)); do
    folder=${layers[i]}
    [ -d "$folder" ] || { fail "no folder $folder"; continue; }
    for ((j = 0; j < i; j++)); do
        above=${layers[j]}
        # formula/ and plot/ sit beside platform/ in the list: platform/x is not "plot".
        while IFS= read -r line; do
            fail "$line includes from $above/, which is above $folder/"
        done < <(grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$above/" -r "$folder" \
            --include='*.h' --include='*.cpp')
    done
done
while IFS= read -r line; do
    fail "$line includes by a path that runs up"
done < <(sources '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\./')
# Every folder under platform/ is one of the list, and no file is left on platform/'s own level:
# each belongs to the folder of its job.
for entry in platform/*; do
    if [ -d "$entry" ]; then
        listed=0
        for folder in "${layers[@]}"; do [ "$folder" = "$entry" ] && listed=1; done
        [ "$listed" -eq 1 ] || fail "$entry/ is not in the list of folders"
    else
        fail "$entry is in no folder"
    fi
done
if [ "$failures" -gt 0 ]; then
    echo "$failures faults in the order of the includes"
    exit 1
fi
echo "includes run one way"
