#!/usr/bin/env bash
# Prints which source folder includes which (from the #include lines under src/) and fails
# when a folder includes one above it: one listed after it in src/CMakeLists.txt's floors,
# or one that includes it back (a loop).
set -euo pipefail
cd "$(dirname "$0")/.."
edges=$(for f in $(find src -name '*.cpp' -o -name '*.h'); do
    from=$(echo "$f" | cut -d/ -f2)
    grep -oE '^#include "[a-z0-9_]+/' "$f" | sed -E 's/#include "//; s#/##' | sort -u |
        while read -r to; do [ "$to" != "$from" ] && echo "$from $to"; done
done | sort -u)
echo "$edges" | awk '{print $1 " -> " $2}'
if ! echo "$edges" | tsort >/dev/null 2>&1; then
    echo "the folders include each other in a loop" >&2
    exit 1
fi
floors=$(sed -nE 's/^foreach\(dir (.*)\)$/\1/p' src/CMakeLists.txt)
[ -n "$floors" ] || { echo "no folder floors found in src/CMakeLists.txt" >&2; exit 1; }
status=0
while read -r from to; do
    f=$(echo " $floors " | tr ' ' '\n' | grep -nx "$from" | cut -d: -f1)
    t=$(echo " $floors " | tr ' ' '\n' | grep -nx "$to" | cut -d: -f1)
    if [ -z "$f" ] || [ -z "$t" ] || [ "$t" -gt "$f" ]; then
        echo "$from includes $to, which is not on a floor below it" >&2
        status=1
    fi
done <<< "$edges"
exit $status
