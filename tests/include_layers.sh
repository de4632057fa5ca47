#!/usr/bin/env bash
# The folders of code include one way, from the top down: dialogue/, plot/, formula/, then the
# platform's console/, screen/, input/, pictures/, terminal/ and files/. A file may include its
# own folder and the folders after it in that list, never one before it.
# Usage: include_layers.sh SOURCE_DIR
set -u
cd "$1" || exit 1
layers=(dialogue plot formula platform/console platform/screen platform/input platform/pictures
        platform/terminal platform/files)
failures=0
for ((i = 0; i < ${#layers[@]}; i++)); do
    folder=${layers[i]}
    [ -d "$folder" ] || { echo "FAIL: no folder $folder"; failures=$((failures + 1)); continue; }
    for ((j = 0; j < i; j++)); do
        above=${layers[j]}
        # formula/ and plot/ sit beside platform/ in the list: platform/x is not "plot".
        while IFS= read -r line; do
            echo "FAIL: $line includes from $above/, which is above $folder/"
            failures=$((failures + 1))
        done < <(grep -n -E "^#include \"$above/" -r "$folder" --include='*.h' --include='*.cpp')
    done
done
# No file is left on platform/'s own level: each belongs to the folder of its job.
for file in platform/*; do
    [ -f "$file" ] && { echo "FAIL: $file is in no folder"; failures=$((failures + 1)); }
done
if [ "$failures" -gt 0 ]; then
    echo "$failures includes run up"
    exit 1
fi
echo "includes run one way"
