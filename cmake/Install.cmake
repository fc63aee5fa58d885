# Installation where desktops look (bin/, share/ondalix/, share/applications/,
# share/icons/hicolor/) and the Debian package made from it by CPack.
include(GNUInstallDirs)

install(TARGETS ondalix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its logo in ../share/ondalix beside its executable.
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ondalix)
install(FILES cmake/ondalix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons drawn from the logo at build time.
add_executable(ondalix-icon tools/make_icon.cpp)
target_link_libraries(ondalix-icon PRIVATE ondalix_core)
set(ONDALIX_LOGO ${CMAKE_CURRENT_SOURCE_DIR}/resources/logo.png)
if(EXISTS ${ONDALIX_LOGO})
    set(icons)
    foreach(size 48 128 256)
        set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/ondalix.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ondalix-icon ${ONDALIX_LOGO} ${size} ${icon}
            DEPENDS ondalix-icon ${ONDALIX_LOGO}
            COMMENT "Drawing the ${size}x${size} icon")
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        list(APPEND icons ${icon})
    endforeach()
    add_custom_target(ondalix_icons ALL DEPENDS ${icons})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondalix)
set(CPACK_PACKAGE_CONTACT "Ondalix developers <ondalix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rippling height field computed by a shader and drawn from its own buffer")
set(CPACK_PACKAGE_DESCRIPTION "Every frame a shader computes a 128 x 128 height field into a float texture,
the pixels are read into a buffer object and the same buffer is drawn as the
vertex array of a 3-D grid. Keys tune the ripples, twirl the grid, raise a logo
and stamp tumbling rings; the mouse drags the ripple centres.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Libraries it links come from dpkg-shlibdeps; the GL driver is loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
include(CPack)
