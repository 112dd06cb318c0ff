#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test headless: logic tests on their own,
# window tests on the offscreen platform or a virtual X server, audio tests against a
# PulseAudio null sink.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
source scripts/test-env.sh
start_test_services
trap stop_test_services EXIT
cd build
ctest --output-on-failure -j2 --timeout 300 "$@"
