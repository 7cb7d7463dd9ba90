# The installer's test under Wine. It needs the program itself, so it is registered once the
# Windows window (target portulon) is part of the build.
if(TARGET portulon)
  add_test(NAME packaging_windows_installer_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/installer-test.sh ${PROJECT_BINARY_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/installer-test ${PROJECT_VERSION} ${CMAKE_C_COMPILER})
  set_tests_properties(packaging_windows_installer_test PROPERTIES LABELS packaging TIMEOUT 600 COST 120)
endif()
