# Every test of the tree has a name a reader can tell apart: a parameterised suite names its
# cases (a name generator), rather than counting them or printing their bytes.
execute_process(COMMAND ${CTEST} --show-only WORKING_DIRECTORY ${BUILD_DIR}
  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed: ${error}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: ([^\n]*(GetParam\\(\\)|-byte object)[^\n]*|[^\n]*/[0-9]+)(\n|$)" unreadable
  "${listing}")
if(unreadable)
  string(JOIN "" names ${unreadable})
  message(FATAL_ERROR "tests without a readable name:\n${names}")
endif()
