# The libraries of the Windows program (make windows): freeglut, libepoxy, libpng
# and zlib as static libraries built by tools/windows/build-libs.sh into
# ONDALIX_WINDOWS_LIBS, and Windows' own OpenGL, GLU and window system.

if(NOT EXISTS "${ONDALIX_WINDOWS_LIBS}/lib/libfreeglut_static.a")
    message(FATAL_ERROR "The Windows libraries are not in ONDALIX_WINDOWS_LIBS (${ONDALIX_WINDOWS_LIBS}): "
        "make windows builds them with tools/windows/build-libs.sh")
endif()

function(ondalix_windows_library name file)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${ONDALIX_WINDOWS_LIBS}/lib/${file}"
        INTERFACE_INCLUDE_DIRECTORIES "${ONDALIX_WINDOWS_LIBS}/include")
endfunction()

ondalix_windows_library(ZLIB::ZLIB libz.a)
ondalix_windows_library(PNG::PNG libpng.a)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
ondalix_windows_library(ondalix_epoxy libepoxy.a)
ondalix_windows_library(ondalix_freeglut libfreeglut_static.a)
set_target_properties(ondalix_freeglut PROPERTIES INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "glu32;opengl32;gdi32;winmm;user32")

# What the desktop front end links, under the names the Linux build gives them.
add_library(ondalix_desktop_gl INTERFACE)
target_link_libraries(ondalix_desktop_gl INTERFACE ondalix_epoxy ondalix_freeglut)
add_library(ondalix_desktop_window_system INTERFACE)
# One .exe that needs none of the compiler's DLLs.
target_link_options(ondalix_desktop_window_system INTERFACE -static -static-libgcc -static-libstdc++)

