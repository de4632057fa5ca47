#!/bin/sh
# Fetches Debian's tmux 3.5a (bookworm-backports, built with Sixel as tmux is from 3.4 on in
# Debian 13, Ubuntu 24.04 and Arch) into FOLDER, for the tests that run the program in a newer
# tmux beside the system's own: apt-get download with a sources list and package lists of its
# own, from the host of the machine's own Debian sources, then dpkg-deb -x. Nothing is installed
# into the system; the program runs from FOLDER/usr/bin/tmux (it needs libjemalloc2).
#   fetch_tmux.sh FOLDER
set -eu
mkdir -p "$(dirname "$1")"
folder=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$folder/usr/bin/tmux" ] && exit 0

# The first Debian host among the machine's sources (one-line and deb822 forms), else Debian's own.
host=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        2>/dev/null | awk '
    /^deb / { for (i = 2; i <= NF; i++) if ($i ~ /^https?:\/\//) { print $i; exit } }
    /^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:\/\// && $i !~ /security/) { print $i; exit } }' |
    head -n 1)
[ -n "$host" ] || host=http://deb.debian.org/debian

apt_dir="$folder.apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
echo "deb $host bookworm-backports main" >"$apt_dir/sources.list"
set -- -q -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
apt-get "$@" update >/dev/null
# As root apt says that its own user cannot write into the folder, and downloads anyway.
(cd "$apt_dir" && apt-get "$@" download tmux/bookworm-backports 2>&1 | grep -v 'unsandboxed' || true)
deb=$(ls "$apt_dir"/tmux_3.5a*.deb)
rm -rf "$folder.new"
dpkg-deb -x "$deb" "$folder.new"
"$folder.new/usr/bin/tmux" -V
rm -rf "$folder"
mv "$folder.new" "$folder"
rm -rf "$apt_dir"
