#!/usr/bin/env bash
# Prints which source folder includes which (from the #include lines under src/) and fails
# when a folder includes one above it, that is when the graph has a loop.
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
