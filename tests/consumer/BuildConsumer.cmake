# cmake -DSOURCE=... -DBINARY=... -DPORTULON_DIR=... -DGENERATOR=... -P BuildConsumer.cmake
# Configures and builds the consumer project, then runs its program.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DPORTULON_DIR=${PORTULON_DIR}
    -DCMAKE_BUILD_TYPE=Debug)
run(${CMAKE_COMMAND} --build ${BINARY} --target consumer -j2)
run(${BINARY}/consumer)
