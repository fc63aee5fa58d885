#!/bin/sh
# Installs the Debian packages Ondalix needs to build and run, with --headless
# also Xvfb for running it with no display, and with --test (or --bench) what
# its tests and benchmark use (the package's and the metadata's checkers among
# them), with --movie the WebP tools of the README's moving picture, and with
# --web what the page and its tests need (and a deb-src entry, for the source
# packages of libpng and zlib that are built for the page, and the npm packages
# of package-lock.json in the project's node_modules), and with --windows
# the cross compilers, wine and the tools that build the Windows program's
# libraries from Debian's source packages (the same deb-src entry). Silent when
# all are present.
set -eu
sources=0
web=0
root=$(cd "$(dirname "$0")/.." && pwd)

packages="g++ cmake make pkg-config freeglut3-dev libglu1-mesa-dev libepoxy-dev libpng-dev libx11-dev libgl1-mesa-dri libxtst-dev libvulkan-dev mesa-vulkan-drivers glslang-tools libglfw3-dev libxrandr-dev xfonts-base"
for arg in "$@"; do
    case "$arg" in
        --test) packages="$packages libgtest-dev clang-format xvfb xauth libx11-dev libxtst-dev x11-utils openbox twm desktop-file-utils libglib2.0-bin dpkg-dev lintian appstream man-db webp gnuplot-nox glslang-tools vulkan-validationlayers" ;;
        --headless) packages="$packages xvfb xauth" ;;
        --movie) packages="$packages webp" ;;
        --package) packages="$packages dpkg-dev" ;;
        --bench) packages="$packages xvfb xauth gnuplot-nox" ;;
        --profile) packages="$packages linux-perf valgrind apitrace" ;;
        --fuzz) packages="$packages clang libclang-rt-14-dev" ;;
        --memcheck) packages="$packages valgrind" ;;
        --web) packages="$packages emscripten nodejs dpkg-dev libgtest-dev python3 chromium chromium-driver python3-selenium python3-pil fonts-dejavu-core glslang-tools"; sources=1; web=1 ;;
        --windows) packages="$packages mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 meson ninja-build dpkg-dev"; sources=1 ;;
        *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done

# apt-get source needs the archive's source lists beside its binary ones.
if [ "$sources" = 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "The page's and the Windows program's libraries are built from Debian source packages: add a deb-src line for"
        echo "bookworm main to /etc/apt/sources.list, then run: sudo apt-get update"
        exit 1
    fi
    cat >/etc/apt/sources.list.d/ondalix-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -q >/dev/null
fi

# Debian's nodejs leaves npm to a package of its own; other builds bring it along.
if [ "$web" = 1 ] && ! command -v npm >/dev/null 2>&1; then
    packages="$packages npm"
fi

# The page's tests take axe-core from npm, at the version package-lock.json
# names, installed again when the lock changes.
npm_packages() {
    [ "$web" = 1 ] || return 0
    cmp -s "$root/package-lock.json" "$root/node_modules/.ondalix-lock" && return 0
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$root/package-lock.json" "$root/node_modules/.ondalix-lock"
}

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done
if [ -z "$missing" ]; then
    npm_packages
    exit 0
fi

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
npm_packages
