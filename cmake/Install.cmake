# Installation where desktops look (bin/, share/ondalix/, share/applications/,
# share/icons/hicolor/, share/metainfo/, share/man/man6/, share/doc/ondalix/)
# and the Debian package made from it by CPack.
include(GNUInstallDirs)

set(ONDALIX_HOMEPAGE "https://ondalix.org" CACHE STRING "The project's home page, named by the package and its metadata")
set(ONDALIX_MAINTAINER "The Ondalix developers <developers@ondalix.org>" CACHE STRING "The Debian package's maintainer")

install(TARGETS ondalix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its logo in ../share/ondalix beside its executable.
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ondalix)
# The desktop entry starts the program by its installed path, so that launchers
# find it under a prefix that is not on PATH. The prefix is known only when the
# install runs (cmake --install --prefix), so the entry is written then, into a
# folder of that destination's own: installs into two prefixes may run at once.
install(CODE "set(ondalix_desktop_template \"${CMAKE_CURRENT_SOURCE_DIR}/cmake/ondalix.desktop\")
set(ondalix_desktop_scratch \"${CMAKE_CURRENT_BINARY_DIR}/desktop-entry\")
set(ondalix_bindir \"${CMAKE_INSTALL_BINDIR}\")
set(ondalix_applications \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(CODE [[
foreach(dir ondalix_bindir ondalix_applications)
    if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
endforeach()
# An argument of Exec with a character other than these is quoted, with \ " ` $
# escaped inside the quotes, and then every \ doubled as in any string value.
set(ONDALIX_EXEC "${ondalix_bindir}/ondalix")
if(ONDALIX_EXEC MATCHES "[^-A-Za-z0-9_./+,:@=]")
    foreach(c "\\" "\"" "`" "$")
        string(REPLACE "${c}" "\\${c}" ONDALIX_EXEC "${ONDALIX_EXEC}")
    endforeach()
    string(REPLACE "\\" "\\\\" ONDALIX_EXEC "${ONDALIX_EXEC}")
    set(ONDALIX_EXEC "\"${ONDALIX_EXEC}\"")
endif()
string(REPLACE "%" "%%" ONDALIX_EXEC "${ONDALIX_EXEC}")
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
configure_file("${ondalix_desktop_template}" "${ondalix_desktop_scratch}/${destination}/ondalix.desktop" @ONLY)
file(INSTALL DESTINATION "${ondalix_applications}" TYPE FILE FILES
     "${ondalix_desktop_scratch}/${destination}/ondalix.desktop")
]])

# The licence's own copyright line names the holder everywhere else.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ONDALIX_LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([0-9]+) ([^\n]+)" _ "${ONDALIX_LICENSE}")
set(ONDALIX_COPYRIGHT_YEAR ${CMAKE_MATCH_1})
set(ONDALIX_COPYRIGHT_HOLDER ${CMAKE_MATCH_2})

configure_file(cmake/org.ondalix.ondalix.metainfo.xml.in org.ondalix.ondalix.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.ondalix.ondalix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's machine-readable copyright file, its body the licence's permission text.
string(FIND "${ONDALIX_LICENSE}" "Permission is hereby granted" permission)
string(SUBSTRING "${ONDALIX_LICENSE}" ${permission} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
file(CONFIGURE OUTPUT copyright CONTENT "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Ondalix
Source: ${ONDALIX_HOMEPAGE}

Files: *
Copyright: ${ONDALIX_COPYRIGHT_YEAR} ${ONDALIX_COPYRIGHT_HOLDER}
License: Expat

License: Expat
${license_text}
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog go compressed, without a time stamp, as
# Debian's tools expect them.
configure_file(docs/ondalix.6.in ondalix.6 @ONLY)
add_custom_command(OUTPUT ondalix.6.gz changelog.gz
    COMMAND sh -c "gzip -9nc ondalix.6 >ondalix.6.gz"
    COMMAND sh -c "gzip -9nc \"$1\" >changelog.gz" sh ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/ondalix.6 cmake/debian/changelog
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
add_custom_target(ondalix_docs ALL DEPENDS ondalix.6.gz changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ondalix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Icons drawn from the logo at build time.
add_executable(ondalix-icon tools/make_icon.cpp)
target_link_libraries(ondalix-icon PRIVATE ondalix_decoder)
ondalix_flags(ondalix-icon)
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
set(CPACK_PACKAGE_CONTACT "${ONDALIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rippling height field computed by a shader and drawn from its own buffer")
set(CPACK_PACKAGE_DESCRIPTION "Every frame a shader computes a 128 x 128 height field into a float texture,
the pixels are read into a buffer object and the same buffer is drawn as the
vertex array of a 3-D grid. Keys tune the ripples, twirl the grid, raise a logo
and stamp tumbling rings; the mouse drags the ripple centres.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ONDALIX_HOMEPAGE}")
# Libraries it links come from dpkg-shlibdeps; the GL driver is loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
include(CPack)
