# The client starts headless on its first root screen and says which screen is up.
execute_process(COMMAND ${APP} --frames 30 --settings ${SETTINGS} RESULT_VARIABLE status OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit ${status}\n${out}${err}")
endif()
string(FIND "${out}" "after 30 frames (0.5 s of virtual time) the screen up is StandInTitlePresenter" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the first screen did not come up:\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "a clean start writes nothing to standard error:\n${err}")
endif()

execute_process(COMMAND ${APP} --frames 1 --settings ${SETTINGS} --content ${WORK}/absent RESULT_VARIABLE status
  ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err STREQUAL "ostrel: ${WORK}/absent: no such content folder\n")
  message(FATAL_ERROR "a missing content folder: exit ${status}\n${err}")
endif()
