# The Linux install and the Debian package: program, desktop entry, icons, AppStream metainfo,
# manual page, changelog and machine-readable copyright, with the runtime dependencies that
# dpkg-shlibdeps works out.
set(PORTULON_APPSTREAM_ID io.github.portulon.Portulon)
set(PORTULON_MAINTAINER "Portulon developers <dev@portulon.invalid>")
set(PORTULON_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/portulon)
set(linux_dir ${CMAKE_CURRENT_LIST_DIR})
set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/linux)

execute_process(COMMAND date -u -R -d "${PORTULON_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE PORTULON_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

configure_file(${linux_dir}/portulon.1.in ${out_dir}/portulon.1 @ONLY)
configure_file(${linux_dir}/changelog.in ${out_dir}/changelog @ONLY)
set(PORTULON_METAINFO ${out_dir}/${PORTULON_APPSTREAM_ID}.metainfo.xml)
configure_file(${linux_dir}/${PORTULON_APPSTREAM_ID}.metainfo.xml.in ${PORTULON_METAINFO} @ONLY)

# The copyright file carries the licence text of LICENSE, the one copy in the tree.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(FIND "${license_text}" "Permission is hereby granted" grant_start)
string(SUBSTRING "${license_text}" ${grant_start} -1 grant_text)
string(STRIP "${grant_text}" grant_text)
string(REPLACE "\n\n" "\n.\n" grant_text "${grant_text}")
string(REPLACE "\n" "\n " grant_text "${grant_text}")
file(CONFIGURE OUTPUT ${out_dir}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Portulon
Source: @PORTULON_HOMEPAGE@

Files: *
Copyright: 2026 The Portulon developers
License: Expat

License: Expat
 @grant_text@
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Debian wants the manual page and the changelog compressed, without a time stamp inside.
foreach(doc portulon.1 changelog)
  add_custom_command(OUTPUT ${out_dir}/${doc}.gz
    COMMAND gzip -9 -n -c ${out_dir}/${doc} > ${out_dir}/${doc}.gz
    DEPENDS ${out_dir}/${doc}
    VERBATIM)
endforeach()
add_custom_target(portulon_package_docs ALL DEPENDS ${out_dir}/portulon.1.gz ${out_dir}/changelog.gz)

if(TARGET portulon)
  install(TARGETS portulon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES portulon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES portulon-32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME portulon.png)
install(FILES ${PROJECT_SOURCE_DIR}/ui/resources/portulon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PORTULON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${out_dir}/portulon.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${out_dir}/changelog.gz ${out_dir}/copyright DESTINATION ${PORTULON_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop window that lists this computer's listening and established\nIPv4 TCP connections and its UDP listeners, read from the kernel's socket\ntables once a second.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PORTULON_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window's pixel layout is sized for Liberation Sans (first font face the form looks for on
# Linux); with only DejaVu Sans present, wider, the "Clear History" caption is cut short.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# Wayland-only sessions need Qt's Wayland platform plugin, which no library dependency pulls in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
