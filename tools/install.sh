#!/bin/sh
# make install: the build tree's install step into PREFIX, after a check that
# PREFIX can be written, so that a user who cannot gets a line saying what to do
# instead of CMake's first "Permission denied".
set -eu
build=$1
prefix=$2
# The deepest part of PREFIX that exists already is where directories get made.
dir=$prefix
while [ ! -e "$dir" ]; do
    dir=$(dirname "$dir")
done
if [ ! -w "$dir" ] || [ ! -d "$dir" ]; then
    echo "Cannot install into $prefix: $dir is not writable by $(id -un)." >&2
    echo "Run \"sudo make install\", or install where you can write: make install PREFIX=\"\$HOME/.local\"" >&2
    exit 1
fi
for sub in bin share share/ondalix share/applications share/icons; do
    if [ -e "$prefix/$sub" ] && [ ! -w "$prefix/$sub" ]; then
        echo "Cannot install into $prefix: $prefix/$sub is not writable by $(id -un)." >&2
        echo "Run \"sudo make install\", or install where you can write: make install PREFIX=\"\$HOME/.local\"" >&2
        exit 1
    fi
done
cmake --install "$build" --prefix "$prefix"
