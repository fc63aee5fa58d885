# The window's own 8 by 13 glyphs, from the X fixed font that Debian ships in
# xfonts-base, read by a build tool into a generated source.
find_file(ONDALIX_FONT_8X13 8x13.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
ondalix_require(ONDALIX_FONT_8X13 "The X fixed font 8x13.pcf.gz" "xfonts-base")
find_package(ZLIB QUIET)
ondalix_require(ZLIB_FOUND "zlib" "zlib1g-dev")

add_executable(ondalix_pcf_glyphs tools/pcf_glyphs.cpp)
target_link_libraries(ondalix_pcf_glyphs PRIVATE ZLIB::ZLIB)
ondalix_flags(ondalix_pcf_glyphs)

set(ONDALIX_FONT_OUT ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_custom_command(
    OUTPUT ${ONDALIX_FONT_OUT}/font8x13.cpp ${ONDALIX_FONT_OUT}/core/font8x13_cell.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ONDALIX_FONT_OUT}/core
    COMMAND ondalix_pcf_glyphs ${ONDALIX_FONT_8X13} ${ONDALIX_FONT_OUT}/font8x13.cpp
            ${ONDALIX_FONT_OUT}/core/font8x13_cell.h
    DEPENDS ondalix_pcf_glyphs ${ONDALIX_FONT_8X13}
    COMMENT "Reading the 8 by 13 glyphs from ${ONDALIX_FONT_8X13}")

add_library(ondalix_font8x13 STATIC ${ONDALIX_FONT_OUT}/font8x13.cpp)
target_include_directories(ondalix_font8x13 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ONDALIX_FONT_OUT})
ondalix_flags(ondalix_font8x13)
