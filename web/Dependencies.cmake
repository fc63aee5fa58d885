# The page's libraries: libpng and zlib built for wasm by tools/web/build-libs.sh
# into ONDALIX_WEB_LIBS (make web does it first).
set(ONDALIX_WEB_LIBS "" CACHE PATH "Where tools/web/build-libs.sh put libpng and zlib for wasm")

function(ondalix_require found what package)
    if(NOT ${found})
        message(FATAL_ERROR "${what} not found. ${package}")
    endif()
endfunction()

find_path(ONDALIX_PNG_INCLUDE png.h PATHS ${ONDALIX_WEB_LIBS}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(ONDALIX_PNG_LIBRARY png PATHS ${ONDALIX_WEB_LIBS}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(ONDALIX_Z_LIBRARY z PATHS ${ONDALIX_WEB_LIBS}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
ondalix_require(ONDALIX_PNG_LIBRARY "libpng for wasm" "Build it with: sh tools/web/build-libs.sh DIR, and configure with -DONDALIX_WEB_LIBS=DIR")
ondalix_require(ONDALIX_Z_LIBRARY "zlib for wasm" "Build it with: sh tools/web/build-libs.sh DIR, and configure with -DONDALIX_WEB_LIBS=DIR")

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${ONDALIX_Z_LIBRARY})
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES IMPORTED_LOCATION ${ONDALIX_PNG_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ONDALIX_PNG_INCLUDE} INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
