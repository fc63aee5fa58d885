# Finds the libraries Ondalix is built on; a missing one stops the configure
# step with the Debian package that provides it.

function(ondalix_require found what package)
    if(NOT ${found})
        message(FATAL_ERROR "${what} not found. On Debian install it with: sudo apt-get install ${package}")
    endif()
endfunction()

find_package(PkgConfig QUIET)
ondalix_require(PKG_CONFIG_FOUND "pkg-config" "pkg-config")

pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
ondalix_require(EPOXY_FOUND "libepoxy" "libepoxy-dev")

pkg_check_modules(GLUT QUIET IMPORTED_TARGET glut)
ondalix_require(GLUT_FOUND "freeglut" "freeglut3-dev")

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL QUIET)
ondalix_require(OPENGL_GLU_FOUND "GLU" "libglu1-mesa-dev")

find_package(PNG QUIET)
ondalix_require(PNG_FOUND "libpng" "libpng-dev")

find_package(X11 QUIET)
ondalix_require(X11_FOUND "Xlib" "libx11-dev")

# The Vulkan window (Debian's build is X11's).
find_package(glfw3 3.3 QUIET)
ondalix_require(glfw3_FOUND "GLFW" "libglfw3-dev")
find_package(Vulkan QUIET)
ondalix_require(Vulkan_FOUND "Vulkan" "libvulkan-dev")
# GLFW's native X11 header, for the window's X handle, includes XRandR's.
ondalix_require(X11_Xrandr_FOUND "XRandR's headers" "libxrandr-dev")

# What the desktop front end links, under names that the Windows build gives its own.
add_library(ondalix_desktop_gl INTERFACE)
target_link_libraries(ondalix_desktop_gl INTERFACE PkgConfig::EPOXY PkgConfig::GLUT OpenGL::GLU)
add_library(ondalix_desktop_window_system INTERFACE)
target_link_libraries(ondalix_desktop_window_system INTERFACE X11::X11)
