# The Windows packages: a ZIP (portulon.exe, README, LICENSE) and a 64-bit NSIS installer,
# portulon-<version>-win64.zip and .exe. The installer puts the program under Program Files,
# adds a Start-menu entry and registers its uninstaller in Add/Remove Programs.
if(TARGET portulon)
  install(TARGETS portulon RUNTIME DESTINATION .)
else()
  message(STATUS "Windows packages: no portulon target, so they hold README and LICENSE only")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# The installer's icon: the program's own, which the window's resources make from
# ui/resources/portulon.xpm when portulon.exe is built.
set(PORTULON_INSTALLER_ICON ${PROJECT_BINARY_DIR}/ui/resources/portulon.ico)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME portulon-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Portulon)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Portulon)
set(CPACK_PACKAGE_EXECUTABLES portulon Portulon)

# CPack's NSIS installer is 32-bit unless told otherwise; a 64-bit-only Wine cannot start it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Portulon)
set(CPACK_NSIS_DISPLAY_NAME Portulon)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME portulon.exe)
set(CPACK_NSIS_MUI_ICON ${PORTULON_INSTALLER_ICON})
set(CPACK_NSIS_MUI_UNIICON ${PORTULON_INSTALLER_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT ${PORTULON_HOMEPAGE})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
