#!/bin/sh
# Puts the page together: assemble.sh PROGRAM_FOLDER NODE_MODULES OUT. PROGRAM_FOLDER holds the
# browser build's krivka.js and krivka.wasm, NODE_MODULES the packages `npm ci` installed from
# web/package-lock.json; OUT is emptied and filled with the page and the licences of everything
# it carries.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$1
modules=$2
out=$3

rm -rf "$out"
mkdir -p "$out/xterm"
cp "$here/index.html" "$here/krivka-page.js" "$here/krivka-page.css" "$out/"
cp "$program/krivka.js" "$program/krivka.wasm" "$out/"
cp "$modules/@xterm/xterm/lib/xterm.js" "$modules/@xterm/xterm/css/xterm.css" \
   "$modules/@xterm/addon-fit/lib/addon-fit.js" "$modules/@xterm/addon-image/lib/addon-image.js" \
   "$out/xterm/"

notice() {
    printf '==== %s\n\n' "$1" >>"$out/LICENSES.txt"
    cat "$2" >>"$out/LICENSES.txt"
    printf '\n\n' >>"$out/LICENSES.txt"
}
: >"$out/LICENSES.txt"
notice "krivka" "$here/../LICENSE"
for package in xterm addon-fit addon-image; do
    version=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$modules/@xterm/$package/package.json")
    notice "@xterm/$package $version (xterm/)" "$modules/@xterm/$package/LICENSE"
done
# The runtime, libc++ and musl that emscripten compiles into krivka.js and krivka.wasm.
notice "emscripten's runtime and libraries in krivka.js and krivka.wasm (Debian's copyright file)" \
    /usr/share/doc/emscripten/copyright
