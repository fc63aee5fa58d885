#!/bin/sh
# Builds zlib, libpng, freeglut and libepoxy as static libraries for 64-bit
# Windows from Debian's source packages, with mingw-w64, into DIR/include and
# DIR/lib. Does nothing when they are already there.
set -eu
dir=$(realpath -m "${1:?usage: build-libs.sh DIR}")
lib="$dir/lib"
[ -f "$lib/libz.a" ] && [ -f "$lib/libpng.a" ] && [ -f "$lib/libfreeglut_static.a" ] && [ -f "$lib/libepoxy.a" ] && exit 0

here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../../cmake/mingw-w64.cmake"
src="$dir/src"
rm -rf "$src"
mkdir -p "$src" "$dir/include" "$lib"
cd "$src"
# A tool that runs a Windows program while building (meson's exe wrapper) gets
# a wine prefix in here, never in the home folder.
export WINEPREFIX="$src/wine" WINEDEBUG=-all
# Debian's patch tarball of a package may be missing from the archive: its
# original tarball is all that is needed.
for p in zlib libpng1.6 freeglut libepoxy; do
    apt-get source -q --download-only "$p" >>apt-source.log 2>&1 || true
done
for p in zlib libpng1.6 freeglut libepoxy; do
    orig=$(find . -maxdepth 1 -name "${p}_*.orig.tar.*" | head -n 1)
    [ -n "$orig" ] || { cat apt-source.log >&2; echo "build-libs.sh: no source of $p" >&2; exit 1; }
    mkdir "$p"
    tar xf "$orig" -C "$p" --strip-components=1
done

cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar
flags="-O2 -w"

# zlib's Debian source has no win32/ folder: its static library from the files alone.
cd "$src/zlib"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    $cc $flags -c "$f.c" -o "$f.o"
done
$ar rcs "$lib/libz.a" ./*.o
cp zlib.h zconf.h "$dir/include/"

cd "$src/libpng1.6"
cp scripts/pnglibconf.h.prebuilt pnglibconf.h
for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    $cc $flags -I"$dir/include" -c "$f.c" -o "$f.o"
done
$ar rcs "$lib/libpng.a" ./*.o
cp png.h pngconf.h pnglibconf.h "$dir/include/"

cmake -S "$src/freeglut" -B "$src/freeglut-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$dir" -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_DEMOS=OFF -DCMAKE_C_FLAGS=-w >freeglut.log 2>&1 &&
    cmake --build "$src/freeglut-build" -j "${JOBS:-4}" >>freeglut.log 2>&1 &&
    cmake --install "$src/freeglut-build" >>freeglut.log 2>&1 || { cat freeglut.log >&2; exit 1; }

cat >"$src/mingw-w64.ini" <<'CROSS'
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'

[properties]
needs_exe_wrapper = true

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
meson setup "$src/libepoxy-build" "$src/libepoxy" --cross-file "$src/mingw-w64.ini" --prefix "$dir" --libdir lib \
    --buildtype release -Ddefault_library=static -Dtests=false -Degl=no -Dglx=no -Dx11=false -Ddocs=false \
    >epoxy.log 2>&1 &&
    ninja -C "$src/libepoxy-build" -j "${JOBS:-4}" install >>epoxy.log 2>&1 || { cat epoxy.log >&2; exit 1; }
[ ! -e "$WINEPREFIX" ] || rm -rf "$WINEPREFIX"
