#!/bin/sh
# Builds zlib and libpng for the page from Debian's source packages, with emcc,
# into DIR/include and DIR/lib. Does nothing when they are already there.
set -eu
dir=$(realpath -m "${1:?usage: build-libs.sh DIR}")
[ -f "$dir/lib/libpng.a" ] && [ -f "$dir/lib/libz.a" ] && exit 0

src="$dir/src"
rm -rf "$src"
mkdir -p "$src" "$dir/include" "$dir/lib"
cd "$src"
apt-get source -q zlib libpng1.6 >apt-source.log 2>&1 || { cat apt-source.log >&2; exit 1; }
zsrc=$(find . -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
psrc=$(find . -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)

flags="-O2 -w"
cd "$src/$zsrc"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $flags -c "$f.c" -o "$f.o"
done
emar rcs "$dir/lib/libz.a" ./*.o
cp zlib.h zconf.h "$dir/include/"

cd "$src/$psrc"
cp scripts/pnglibconf.h.prebuilt pnglibconf.h
for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    emcc $flags -I"$dir/include" -c "$f.c" -o "$f.o"
done
emar rcs "$dir/lib/libpng.a" ./*.o
cp png.h pngconf.h pnglibconf.h "$dir/include/"
