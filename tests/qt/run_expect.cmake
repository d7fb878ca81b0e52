# Runs PROGRAM with ARGS and checks its exit status (EXPECT_CODE) and, when given, that its
# standard output and error match EXPECT_STDOUT and EXPECT_STDERR.
execute_process(COMMAND ${PROGRAM} ${ARGS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${code}" STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit status ${code}, expected ${EXPECT_CODE}\n"
    "stdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECT_STDOUT AND NOT out MATCHES "${EXPECT_STDOUT}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: stdout does not match '${EXPECT_STDOUT}':\n${out}")
endif()
if(DEFINED EXPECT_STDERR AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: stderr does not match '${EXPECT_STDERR}':\n${err}")
endif()
