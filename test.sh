#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test headless: logic tests on their own,
# window tests on the offscreen platform or a virtual X server, audio tests against a
# PulseAudio null sink. Before that it checks the formatting and the folder floors; after
# it, it builds the core library alone to prove that no logic depends on widgets
# (ZV_SKIP_CORE_BUILD=1 leaves that out).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

echo "==> Checking the formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "==> Checking that no folder includes one above it"
scripts/folder-graph.sh >/dev/null

source scripts/test-env.sh
start_test_services
trap stop_test_services EXIT
(cd build && ctest --output-on-failure -j2 --timeout 300 "$@")

if [[ "${ZV_SKIP_CORE_BUILD:-0}" != 1 ]]; then
    # Unoptimised and without the tests, tools or course: only whether it compiles matters.
    echo "==> Building the core alone"
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S . -B build-core -G Ninja -DCMAKE_BUILD_TYPE= -DZV_BUILD_UI=OFF -DZV_BUILD_TESTS=OFF \
        -DZV_BUILD_BENCH=OFF -DZV_BUILD_COURSE=OFF "${launcher[@]}" >/dev/null
    cmake --build build-core -j2 --target zv_core
fi
