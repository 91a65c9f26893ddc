# bench/run.sh: --help on standard output, and a wrong argument refused with one line before
# anything is installed or built (the refusal comes back at once).
execute_process(COMMAND ${SOURCE_ROOT}/bench/run.sh --help
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out MATCHES "^usage: bench/run.sh" OR NOT err STREQUAL "")
  message(FATAL_ERROR "--help: exit ${result}, stdout \"${out}\", stderr \"${err}\"")
endif()
foreach(case "no_such_bench|no such benchmark program" "--fast|unknown option")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 argument)
  list(GET parts 1 fault)
  execute_process(COMMAND ${SOURCE_ROOT}/bench/run.sh ui_bench ${argument} TIMEOUT 10
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^bench/run.sh: ${argument}: ${fault}[^\n]*\n$")
    message(FATAL_ERROR "${argument}: exit ${result}, stdout \"${out}\", stderr \"${err}\"")
  endif()
endforeach()
