#!/bin/sh
# Installs the Debian packages Ondalix needs to build and run, with --headless
# also Xvfb for running it with no display, and with --test (or --bench) what
# its tests and benchmark use (the package's and the metadata's checkers among
# them), and with --movie the WebP tools of the README's moving picture.
# Silent when all are present.
set -eu

packages="g++ cmake make pkg-config freeglut3-dev libglu1-mesa-dev libepoxy-dev libpng-dev libx11-dev libgl1-mesa-dri libxtst-dev"
for arg in "$@"; do
    case "$arg" in
        --test) packages="$packages libgtest-dev xvfb xauth libx11-dev libxtst-dev x11-utils openbox twm desktop-file-utils dpkg-dev lintian appstream man-db webp" ;;
        --headless) packages="$packages xvfb xauth" ;;
        --movie) packages="$packages webp" ;;
        --package) packages="$packages dpkg-dev" ;;
        --bench) packages="$packages xvfb xauth gnuplot-nox" ;;
        --profile) packages="$packages linux-perf valgrind apitrace" ;;
        --fuzz) packages="$packages clang libclang-rt-14-dev" ;;
        --memcheck) packages="$packages valgrind" ;;
        *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Ondalix needs these Debian packages. Install them with:"
    echo "sudo apt-get install$missing"
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -q --no-install-recommends $missing >/dev/null 2>&1; then
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends $missing >/dev/null
fi
