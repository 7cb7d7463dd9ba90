# portulon_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [OWN_MAIN]
#                   [ALONE Suite.Test ...])
# One GoogleTest executable. GoogleTest's main is linked unless the sources bring their own
# (OWN_MAIN); with sockettables_fake or owners_fake among the libraries the module and the
# window use the scripted backends.
# On Linux it is registered with ctest test by test. Under Wine a process costs a second or
# more, its listing for ctest another: the program is one ctest test, named after it, that runs
# all its tests in one process; GoogleTest names each test and its result in the output
# (ctest's log, and the console on a failure), and a test that skipped fails it, named there
# too. A test named in ALONE needs a process of its own (it changes what the process keeps,
# or checks a start): it is a ctest test of its own, named as the test, and left out of the
# program's run.
# In a cross build ctest runs it through CMAKE_CROSSCOMPILING_EMULATOR, listing included.
# ctest runs tests side by side (-j). Under Wine every such test runs in the prefix of the whole
# run, with its one server and desktop (tests/wine/run-tests): they hold the lock wine_desktop,
# one at a time, as should any other test that runs Wine in that prefix; the tests that run in a
# network namespace, with a prefix and a server of their own (tests/wine/run-in-netns), run
# beside them. A test known to take long sets COST (its seconds, roughly): a first run, with no
# times of an earlier one, then starts it first.
function(portulon_add_test)
  cmake_parse_arguments(T "OWN_MAIN" "NAME" "SOURCES;LIBS;LABELS;ALONE" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest)
  # GoogleTest's header, parsed once per test program rather than once per source (about half
  # of a test source's compile time). Making the precompiled header costs about three
  # sources' worth: only the programs of five sources or more gain.
  list(LENGTH T_SOURCES source_count)
  if(source_count GREATER 4)
    target_precompile_headers(${T_NAME} PRIVATE <gtest/gtest.h>)
  endif()
  if("sockettables_fake" IN_LIST T_LIBS)
    set_target_properties(${T_NAME} PROPERTIES PORTULON_SOCKETTABLES sockettables_fake)
  endif()
  if("owners_fake" IN_LIST T_LIBS)
    set_target_properties(${T_NAME} PROPERTIES PORTULON_OWNERS owners_fake)
  endif()
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(NOT WIN32)
    if(T_ALONE)
      message(FATAL_ERROR "portulon_add_test(${T_NAME}): ALONE is for the Windows tree, whose tests share a process")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${T_LABELS}")
    return()
  endif()
  # GoogleTest's lines of a skipped test, and of a run whose filter chose no test at all.
  set(not_run "\\[  SKIPPED \\]|Running 0 tests")
  set(tests ${T_NAME})
  foreach(alone ${T_ALONE})
    add_test(NAME ${alone} COMMAND ${T_NAME} --gtest_filter=${alone})
    list(APPEND tests ${alone})
  endforeach()
  list(JOIN T_ALONE ":" others)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} $<$<BOOL:${others}>:--gtest_filter=-${others}>)
  set_tests_properties(${tests} PROPERTIES LABELS "${T_LABELS}" RESOURCE_LOCK wine_desktop
    FAIL_REGULAR_EXPRESSION "${not_run}")
endfunction()

# Adds the given subdirectories of the current folder, in the order given. A folder that
# is missing is an error, not a silent gap in the build.
function(portulon_add_existing)
  foreach(d ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      message(FATAL_ERROR "portulon_add_existing: ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt is missing")
    endif()
    add_subdirectory(${d})
  endforeach()
endfunction()

# The program runs on the scripted backends: the module's table layer and the window's owners
# layer link the fakes instead of this platform's own.
function(portulon_use_fakes target)
  set_target_properties(${target} PROPERTIES PORTULON_SOCKETTABLES sockettables_fake PORTULON_OWNERS owners_fake)
endfunction()
