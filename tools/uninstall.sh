#!/bin/sh
# make uninstall: removes the files that the last install from BUILD put in place,
# as its install_manifest.txt lists them, and the program's own folders that are
# left empty; folders shared with other programs stay.
set -eu
build=$1
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
    echo "Nothing to uninstall: $manifest is missing (make install writes it)." >&2
    exit 1
fi
# Nothing is removed unless everything can be. CMake ends the list without a
# newline, so the last line is read by the second test.
while IFS= read -r file || [ -n "$file" ]; do
    dir=$(dirname "$file")
    if { [ -e "$file" ] || [ -L "$file" ]; } && [ ! -w "$dir" ]; then
        echo "Cannot uninstall: $dir is not writable by $(id -un). Run \"sudo make uninstall\"." >&2
        exit 1
    fi
done <"$manifest"
prefix=
while IFS= read -r file || [ -n "$file" ]; do
    rm -f -- "$file"
    case $file in */bin/ondalix) prefix=${file%/bin/ondalix} ;; esac
done <"$manifest"
if [ -n "$prefix" ]; then
    for own in "$prefix/share/ondalix" "$prefix/share/doc/ondalix"; do
        [ ! -d "$own" ] || find "$own" -depth -type d -empty -delete
    done
fi
echo "Removed the installed files that $manifest listed."
rm -f -- "$manifest"
