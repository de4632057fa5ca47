#!/usr/bin/env bash
# Debian's packages as the Makefile handles them, on a machine that lacks one: `make test` run by a
# user names the build's and the tests' in one `apt-get install` line, run by root it installs
# them; `make install` installs none, even as root, and writes nothing before it says so.
# dpkg-query, apt-get and id are stand-ins on PATH; nothing is installed.
# Usage: packages_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every package is installed but those in $work/missing; apt-get writes its arguments to
# $work/apt-get; id -u says $work/uid.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<STUB
#!/bin/sh
for package; do :; done
grep -qx "\$package" "$work/missing" && exit 1
printf 'install ok installed'
STUB
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$work/apt-get"
STUB
cat >"$work/bin/id" <<STUB
#!/bin/sh
cat "$work/uid"
STUB
chmod +x "$work/bin/"*

# make TARGET as the user with id UID, where the packages after it are missing; its output in
# $work/out, apt-get's calls in $work/apt-get.
run_make() {
    local target=$1 uid=$2
    shift 2
    printf '%s\n' "$@" >"$work/missing"
    echo "$uid" >"$work/uid"
    rm -rf "$work/apt-get" "$work/build" "$work/prefix"
    PATH="$work/bin:$PATH" make -C "$source_dir" --no-print-directory "$target" \
        BUILD="$work/build" PREFIX="$work/prefix" JOBS=2 </dev/null >"$work/out" 2>&1
}
install_lines() { grep -c 'apt-get install' "$work/out"; }

build_package=$(sed -e 's/#.*//' "$source_dir/packages/build.txt" | grep -v '^ *$' | tail -n 1)
test_package=$(sed -e 's/#.*//' "$source_dir/packages/tests.txt" | grep -v '^ *$' | head -n 1)

for uid in 0 1000; do
    if run_make install "$uid" "$build_package"; then
        fail "make install (uid $uid) without $build_package went on"
    fi
    [ "$(install_lines)" = 1 ] || fail "make install (uid $uid): not one apt-get line"
    grep -q "apt-get install $build_package\$" "$work/out" ||
        fail "make install (uid $uid) does not name $build_package"
    [ -e "$work/apt-get" ] && fail "make install (uid $uid) ran apt-get $(cat "$work/apt-get")"
    [ -e "$work/build" ] && fail "make install (uid $uid) wrote into the build tree"
    [ -e "$work/prefix" ] && fail "make install (uid $uid) installed"
done

if run_make test 1000 "$build_package" "$test_package"; then
    fail "make test by a user without $build_package and $test_package went on"
fi
[ "$(install_lines)" = 1 ] || fail "make test by a user: not one apt-get line"
grep -q "apt-get install $build_package $test_package\$" "$work/out" ||
    fail "make test by a user does not name both packages in one line"
[ -e "$work/apt-get" ] && fail "make test by a user ran apt-get"
[ -e "$work/build" ] && fail "make test by a user wrote into the build tree"

# As root the missing packages are installed and the build goes on: make stops at the first
# step after the packages, the configure, where a stand-in cmake fails.
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
exit 1
STUB
chmod +x "$work/bin/cmake"
run_make test 0 "$build_package" "$test_package"
grep -q "^install -y -qq $build_package $test_package\$" "$work/apt-get" 2>/dev/null ||
    fail "make test as root did not install $build_package and $test_package: $(cat "$work/apt-get" 2>/dev/null)"
grep -q '^update' "$work/apt-get" 2>/dev/null || fail "make test as root did not update apt's lists"

if [ "$failures" -gt 0 ]; then
    cat "$work/out"
    exit 1
fi
echo "the packages: make test installs them as root and names them otherwise; make install never"
