#!/usr/bin/env bash
# Installs what is missing, configures and builds. Idempotent: with nothing to do it only
# checks the package list and lets the build tool confirm everything is up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-Release}

mapfile -t wanted < <(grep -vE '^\s*(#|$)' scripts/packages.txt)
missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
    echo "==> Installing ${#missing[@]} missing packages: ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "Packages are missing; run this script as root (or install them with apt-get)." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
    echo "==> Configuring ($BUILD_TYPE) in $BUILD_DIR"
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
fi
echo "==> Building"
cmake --build "$BUILD_DIR" -j2
