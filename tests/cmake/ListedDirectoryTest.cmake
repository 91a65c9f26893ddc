# Configures a small project that lists one directory that exists and one that does not:
# the configure must fail and name the missing one.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/source/present)
file(WRITE ${WORK_DIR}/source/present/CMakeLists.txt "")
file(WRITE ${WORK_DIR}/source/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(listed_directory LANGUAGES NONE)
include(${SOURCE_ROOT}/cmake/OstrelTargets.cmake)
ostrel_add_subdirectories(present absent)
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "a listed directory that does not exist was skipped:\n${output}")
endif()
# CMake wraps its messages; compare with the white space folded.
string(REGEX REPLACE "[ \n]+" " " folded "${output}")
if(NOT folded MATCHES "source/absent is listed but has no CMakeLists.txt")
  message(FATAL_ERROR "the configure failed without naming the missing directory:\n${output}")
endif()
