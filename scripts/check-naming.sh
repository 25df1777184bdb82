#!/usr/bin/env bash
# Checks the naming rules in .clang-tidy (docs/DESIGN-NOTES.md, "Names") on every source file of the
# application, its helper tools and the now-playing adapter, through the build's compilation
# database. Every file rather than the changed ones: a clean clone has no earlier checked commit to
# compare with, and the whole run takes a few minutes.
#
# Only the naming check fails the run. clang (Debian 12's is 14) cannot parse a few of our GCC-built
# files fully (qpdf's headers in C++20, a lambda capturing a structured binding); the names it did
# read there are still checked.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
root=$(pwd)
log="$build/naming.log"
run-clang-tidy -p "$build" -quiet -j "${JOBS:-$(nproc)}" "^$root/(app|tools|adapter)/" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' > "$log"
if grep -q "\[readability-identifier-naming" "$log"; then
    grep "\[readability-identifier-naming" "$log" | sort -u >&2
    echo "Names that break the rules in .clang-tidy: see above ($log)" >&2
    exit 1
fi
if ! grep -q "^clang-tidy" "$log"; then
    echo "clang-tidy did not run: see $log" >&2
    exit 1
fi
echo "Names: clean ($(grep -c '^clang-tidy' "$log") files checked)"
