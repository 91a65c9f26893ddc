# A benchmark program writing to a pipe prints plain text: no colour codes, no warning of a
# debug library, and its comparison with its baseline after the table.
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${program} --benchmark_min_time=0.01
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program}: exit ${result}: ${err}")
  endif()
  string(ASCII 27 escape)
  if("${out}${err}" MATCHES "${escape}" OR err MATCHES "built as DEBUG")
    message(FATAL_ERROR "${program}: colour codes or a debug warning in:\n${err}${out}")
  endif()
  if(NOT out MATCHES "\n[^\n]+: ours [^\n]+x its time\n")
    message(FATAL_ERROR "${program}: no comparison with a baseline in:\n${out}")
  endif()
endforeach()
