# cmake -DSOURCE=... -DBINARY=... -DPORTULON_DIR=... -DGENERATOR=... -P BuildConsumer.cmake
# Configures the consumer project and builds what a consumer builds, its programs (with the
# libraries of Portulon's they link), runs each of them, installs it and packages it.
# Portulon, a subdirectory there, may add no test or bench (the programs of the build's graph
# are the consumer's and Portulon's two), and its install and package may hold nothing of
# Portulon's. The build type is none: no debug information, which the check has no use for.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

function(run_output var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# Fails when any of the lines in `listing` names something of Portulon's.
function(expect_nothing_of_portulon what listing)
  string(REGEX MATCHALL "[^\n]*[Pp]ortulon[^\n]*" found "${listing}")
  if(found)
    message(FATAL_ERROR "${what} holds files of Portulon's: ${found}")
  endif()
  if(NOT listing MATCHES "consumer_0")
    message(FATAL_ERROR "${what} lacks the consumer's program:\n${listing}")
  endif()
  message(STATUS "${what}: ${listing}")
endfunction()

# A fresh cache, so that Portulon's options take the defaults of the source being tested;
# the objects of an earlier run stay and are rebuilt only when their commands change.
file(REMOVE ${BINARY}/CMakeCache.txt)
set(portulon_only tests bench packaging)
list(TRANSFORM portulon_only PREPEND ${BINARY}/portulon/)
file(REMOVE_RECURSE ${portulon_only})
# The package's install builds nothing more than the install rules need.
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DPORTULON_DIR=${PORTULON_DIR}
    -DCMAKE_BUILD_TYPE= -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
foreach(folder IN LISTS portulon_only)
  if(EXISTS ${folder})
    message(FATAL_ERROR "Portulon's ${folder} was configured in the consumer's build")
  endif()
endforeach()
file(REMOVE_RECURSE ${BINARY}/stage ${BINARY}/package)

# The programs of the build's graph, built or not: the consumer's and Portulon's two, no test
# or bench (Ninja's list of targets, each with its rule).
run_output(targets ${CMAKE_COMMAND} --build ${BINARY} -- -t targets all)
string(REGEX MATCHALL "[^\n]+: [A-Z]+_EXECUTABLE_LINKER[^\n]*" programs "${targets}")
list(TRANSFORM programs REPLACE ": .*" "")
list(SORT programs)
set(expected consumer_0 consumer_1 consumer_2 consumer_3 consumer_4 consumer_5 consumer_6
  portulon/tools/tick/portulon-tick
  portulon/ui/portulon)
if(NOT programs STREQUAL expected)
  message(FATAL_ERROR "programs in the build: ${programs}; expected: ${expected}")
endif()
run(${CMAKE_COMMAND} --build ${BINARY} -j2 --target consumer_0 consumer_1 consumer_2 consumer_3 consumer_4
    consumer_5 consumer_6)

foreach(n RANGE 6)
  run_output(out ${BINARY}/consumer_${n})
  if(NOT out STREQUAL "127.  0.  0.  1 1\n")
    message(FATAL_ERROR "consumer_${n} printed '${out}'")
  endif()
endforeach()
message(STATUS "each link order builds a program that runs")

run(${CMAKE_COMMAND} --install ${BINARY} --prefix ${BINARY}/stage)
file(GLOB_RECURSE installed RELATIVE ${BINARY}/stage ${BINARY}/stage/*)
string(REPLACE ";" "\n" installed "${installed}")
expect_nothing_of_portulon("the install" "${installed}")

run(cpack -G TGZ --config ${BINARY}/CPackConfig.cmake -B ${BINARY}/package)
file(GLOB archive ${BINARY}/package/consumer-*.tar.gz)
run_output(packaged ${CMAKE_COMMAND} -E tar tf ${archive})
expect_nothing_of_portulon("the package" "${packaged}")
